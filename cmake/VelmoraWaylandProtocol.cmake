# velmora_wayland_protocol(TARGET XML): a static library of the client code wayland-scanner
# makes from the protocol file XML, its header (NAME-client-protocol.h, NAME the file's name
# without .xml) on the library's include path. Needs WAYLAND_SCANNER and the imported target
# PkgConfig::WAYLAND_CLIENT, and C enabled by the caller (enable_language works in file scope
# only). Generated code, built without the project's warnings.
function(velmora_wayland_protocol target xml)
  get_filename_component(name ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(header ${dir}/${name}-client-protocol.h)
  set(code ${dir}/${name}-protocol.c)
  add_custom_command(
    OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  add_library(${target} STATIC ${code} ${header})
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
