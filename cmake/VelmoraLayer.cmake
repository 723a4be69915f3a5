# velmora_layer(TARGET SOURCES file... [HEADERS file...] [LINKS target...]): the static library
# of one layer, built from the current folder. Its headers are reachable as "<folder>/name.h"
# by the library itself and by whatever links it, and by nothing else: each layer's include
# directory holds only a link to its own folder, so a lower layer that includes a higher
# layer's header fails to build.
#
# Two checks are part of the normal build, so that they fail `make`, not only a test:
# - every header in HEADERS is compiled alone against this library (TARGET_headers), so a
#   header that no source of its own includes still cannot reach a higher layer, and every
#   header holds up on its own; HEADERS must name every header of the folder.
# - no source or header includes a path that climbs out of a folder ("../game/game.h"),
#   which would get past the include roots (TARGET_includes, run before the library).
set(VELMORA_LAYER_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(velmora_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;HEADERS;LINKS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS} PRIVATE velmora_warnings)

  # The folder's headers are only compared with HEADERS here; what is built stays listed.
  file(GLOB present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${present})
    if(NOT header IN_LIST LAYER_HEADERS)
      message(FATAL_ERROR "${folder}/${header} is not listed in HEADERS of ${target}")
    endif()
  endforeach()

  set(checks "")
  foreach(header ${LAYER_HEADERS})
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${name}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${folder}/${header}\"\n")
    list(APPEND checks ${check})
  endforeach()
  if(checks)
    add_library(${target}_headers OBJECT ${checks})
    target_link_libraries(${target}_headers PRIVATE ${target} velmora_warnings)
  endif()

  set(scanned "")
  foreach(file ${LAYER_SOURCES} ${LAYER_HEADERS})
    list(APPEND scanned ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMORA_LAYER_FILES ${scanned})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
            -P ${VELMORA_LAYER_MODULE_DIR}/VelmoraIncludeCheck.cmake -- ${scanned}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${scanned} ${VELMORA_LAYER_MODULE_DIR}/VelmoraIncludeCheck.cmake
    COMMENT "Checking that ${target}'s includes stay inside the include roots"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
