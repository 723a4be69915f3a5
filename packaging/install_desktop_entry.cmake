# Writes the desktop entry from VELMORA_DESKTOP_TEMPLATE to VELMORA_DESKTOP_OUT, naming the
# program where CMAKE_INSTALL_PREFIX and VELMORA_INSTALL_BINDIR put it; with
# VELMORA_DESKTOP_DEST (at install time) it is then installed there below the prefix.
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
if(VELMORA_INSTALL_BINDIR STREQUAL "bin" AND prefix MATCHES "^/usr(/local)?$")
  set(VELMORA_DESKTOP_EXEC velmora)
else()
  set(VELMORA_DESKTOP_EXEC ${prefix}/${VELMORA_INSTALL_BINDIR}/velmora)
endif()
configure_file(${VELMORA_DESKTOP_TEMPLATE} ${VELMORA_DESKTOP_OUT} @ONLY)
if(VELMORA_DESKTOP_DEST)
  file(INSTALL ${VELMORA_DESKTOP_OUT} DESTINATION ${CMAKE_INSTALL_PREFIX}/${VELMORA_DESKTOP_DEST})
endif()
