# velmora_layer(TARGET SOURCES file... [LINKS target...]): the static library of one layer,
# built from the current folder. Its headers are reachable as "<folder>/name.h" by the
# library itself and by whatever links it, and by nothing else: each layer's include
# directory holds only a link to its own folder, so a lower layer that includes a higher
# layer's header fails to build.
function(velmora_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LINKS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS} PRIVATE velmora_warnings)
endfunction()
