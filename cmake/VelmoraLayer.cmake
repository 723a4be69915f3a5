# velmora_layer(TARGET [QT] [PROGRAM] SOURCES file... [HEADERS file...] [LINKS target...]): one
# layer built from the current folder, a static library (or, with PROGRAM, the program of a
# front end). Its headers are reachable as "<folder>/name.h" by the layer itself and by
# whatever links it, and by nothing else: each layer's include directory holds, under
# <folder>/, one generated header for each header in HEADERS that includes the real one by
# its full path (no link into the source tree), so a lower layer that includes a higher
# layer's header fails to build.
# Only a layer marked QT may include a Qt header or link a Qt library.
#
# Two checks are part of the normal build, so that they fail `make`, not only a test:
# - every header in HEADERS is compiled alone against this layer's links (TARGET_headers), so
#   a header that no source of its own includes still cannot reach a higher layer, and every
#   header holds up on its own; HEADERS must name every header of the folder.
# - no source or header includes a path that climbs out of a folder ("../game/game.h"),
#   which would get past the include roots, nor, outside a QT layer, a Qt header
#   (TARGET_includes, run before the layer is compiled).
set(VELMORA_LAYER_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(velmora_layer target)
  cmake_parse_arguments(LAYER "QT;PROGRAM" "" "SOURCES;HEADERS;LINKS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT LAYER_QT)
    foreach(link ${LAYER_LINKS})
      if(link MATCHES "^Qt[0-9]*::")
        message(FATAL_ERROR "${target} links ${link}, but only a layer marked QT may use Qt")
      endif()
    endforeach()
  endif()
  set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
  file(MAKE_DIRECTORY ${root})
  # A build tree made when the root was a link to the folder: only the link goes.
  if(IS_SYMLINK ${root}/${folder})
    file(REMOVE ${root}/${folder})
  endif()
  # One forwarding header per listed header, rewritten only when its text changes; one of a
  # header no longer listed goes.
  file(GLOB forwarded RELATIVE ${root}/${folder} ${root}/${folder}/*.h)
  foreach(header ${forwarded})
    if(NOT header IN_LIST LAYER_HEADERS)
      file(REMOVE ${root}/${folder}/${header})
    endif()
  endforeach()
  foreach(header ${LAYER_HEADERS})
    file(CONFIGURE OUTPUT ${root}/${folder}/${header}
      CONTENT "#pragma once\n#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n")
  endforeach()
  if(LAYER_PROGRAM)
    add_executable(${target} ${LAYER_SOURCES})
    target_include_directories(${target} PRIVATE ${root})
    target_link_libraries(${target} PRIVATE ${LAYER_LINKS} velmora_warnings)
  else()
    add_library(${target} STATIC ${LAYER_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS} PRIVATE velmora_warnings)
  endif()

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
    target_include_directories(${target}_headers PRIVATE ${root})
    target_link_libraries(${target}_headers PRIVATE ${LAYER_LINKS} velmora_warnings)
  endif()

  set(scanned "")
  foreach(file ${LAYER_SOURCES} ${LAYER_HEADERS})
    list(APPEND scanned ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(LAYER_QT)
    set_property(GLOBAL APPEND PROPERTY VELMORA_QT_LAYER_FILES ${scanned})
  else()
    set_property(GLOBAL APPEND PROPERTY VELMORA_LAYER_FILES ${scanned})
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DQT=${LAYER_QT}
            -P ${VELMORA_LAYER_MODULE_DIR}/VelmoraIncludeCheck.cmake -- ${scanned}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${scanned} ${VELMORA_LAYER_MODULE_DIR}/VelmoraIncludeCheck.cmake
    COMMENT "Checking that ${target}'s includes stay inside the include roots"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
