# Installs the build into a fresh prefix and checks that every installed file is in place.
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()

set(expected
  ${BINDIR}/velmora
  ${DATADIR}/applications/${APP_ID}.desktop
  ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
  ${MANDIR}/man6/velmora.6.gz
  ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size ${ICON_SIZES})
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()

set(missing)
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
foreach(size ${ICON_SIZES})
  # A PNG says its size in the IHDR chunk: width and height as 32-bit numbers at byte 16.
  file(READ ${prefix}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png
    header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dims)
  string(SUBSTRING "${dims}" 0 8 wh)
  string(SUBSTRING "${dims}" 8 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w}x${h}")
  endif()
endforeach()
# The desktop entry names the program this install put below this prefix, not the
# configured one.
file(STRINGS ${prefix}/${DATADIR}/applications/${APP_ID}.desktop exec_line REGEX "^Exec=")
if(NOT exec_line STREQUAL "Exec=${prefix}/${BINDIR}/velmora")
  message(FATAL_ERROR "the installed desktop entry says ${exec_line}, not Exec=${prefix}/${BINDIR}/velmora")
endif()
# The scalable icon is the 32 x 32 picture: a 32-unit canvas.
file(READ ${prefix}/${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg svg)
if(NOT svg MATCHES "viewBox=\"0 0 32 32\"" OR NOT svg MATCHES "<rect ")
  message(FATAL_ERROR "the scalable icon is not the 32 x 32 picture")
endif()
message("installed into ${prefix}: ${expected}")
