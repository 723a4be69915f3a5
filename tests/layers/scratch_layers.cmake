# Builds a scratch project of two layers with velmora_layer, a low plain one and a high one
# marked QT that links it, with one case's fault planted in the low layer, and checks that
# the build fails for that reason (or, for "sound", that it builds).
#   cmake -DCASE=<name> -DSOURCE=<repo> -DWORK=<folder> -DGENERATOR=<g> -DCXX=<compiler>
#         -P scratch_layers.cmake
# No source includes extra.h, so only compiling each header alone can find its faults. Every
# case leaves the files as "sound" has them but for the one it names.
set(low_h "#pragma once\nint low();\n")
set(low_cpp "#include \"low/low.h\"\nint low() { return 1; }\n")
set(extra_h "#pragma once\n#include \"low/low.h\"\ninline int extra() { return low() + 1; }\n")
set(stray_h "")
set(low_links "")
if(CASE STREQUAL "sound")
  set(expect "")
elseif(CASE STREQUAL "unincluded_header_reaches_higher")
  # No source of the low layer includes extra.h; compiling it alone still finds the fault.
  set(extra_h "#pragma once\n#include \"high/high.h\"\n")
  set(expect "low/extra\\.h:[0-9:]+ fatal error: high/high\\.h: No such file")
elseif(CASE STREQUAL "header_not_self_contained")
  set(extra_h "#pragma once\ninline std::string extra() { return {}; }\n")
  set(expect "low/extra\\.h:[0-9:]+ error: .*string")
elseif(CASE STREQUAL "header_climbs_out")
  set(extra_h "#pragma once\n\n#include \"../high/high.h\"\n")
  set(expect "low/extra\\.h:3: #include \"\\.\\./high/high\\.h\"")
elseif(CASE STREQUAL "source_climbs_out")
  set(low_cpp "#include \"low/low.h\"\n#include <low/../high/high.h>\nint low() { return 1; }\n")
  set(expect "low/low\\.cpp:2: #include <low/\\.\\./high/high\\.h>")
elseif(CASE STREQUAL "header_not_listed")
  set(stray_h "#pragma once\n")
  set(expect "low/stray\\.h is not listed in HEADERS of scratch_low")
elseif(CASE STREQUAL "qt_header_in_plain_layer")
  # Refused before any compiler looks for it, so the fault shows wherever Qt is installed.
  set(extra_h "#pragma once\n\n#include <QString>\n")
  set(expect "a Qt header is included in plain C\\+\\+.*low/extra\\.h:3: #include <QString>")
elseif(CASE STREQUAL "qt_framework_header_in_plain_layer")
  set(low_cpp "#include \"low/low.h\"\n#include <QtCore/qstring.h>\nint low() { return 1; }\n")
  set(expect "low/low\\.cpp:2: #include <QtCore/qstring\\.h>")
elseif(CASE STREQUAL "qt_linked_by_plain_layer")
  set(low_links " LINKS Qt6::Core")
  set(expect "scratch_low links Qt6::Core, but only a layer marked QT may use Qt")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

set(src ${WORK}/${CASE}/src)
set(bin ${WORK}/${CASE}/build)
file(REMOVE_RECURSE ${WORK}/${CASE})
file(WRITE ${src}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(scratch LANGUAGES CXX)\n"
  "set(CMAKE_CXX_STANDARD 20)\n"
  "add_library(velmora_warnings INTERFACE)\n"
  "include(\"${SOURCE}/cmake/VelmoraLayer.cmake\")\n"
  "add_subdirectory(low)\n"
  "add_subdirectory(high)\n")
file(WRITE ${src}/low/CMakeLists.txt
  "velmora_layer(scratch_low SOURCES low.cpp HEADERS low.h extra.h${low_links})\n")
file(WRITE ${src}/low/low.h "${low_h}")
file(WRITE ${src}/low/low.cpp "${low_cpp}")
file(WRITE ${src}/low/extra.h "${extra_h}")
if(NOT stray_h STREQUAL "")
  file(WRITE ${src}/low/stray.h "${stray_h}")
endif()
file(WRITE ${src}/high/CMakeLists.txt
  "velmora_layer(scratch_high QT SOURCES high.cpp HEADERS high.h LINKS scratch_low)\n")
# The high layer is marked QT: its Qt include passes the scan (and is compiled only where
# Qt's headers lie on the compiler's own path).
file(WRITE ${src}/high/high.h
  "#pragma once\n#if __has_include(<QtCore/QString>)\n#include <QtCore/QString>\n#endif\n"
  "int high();\n")
file(WRITE ${src}/high/high.cpp "#include \"high/high.h\"\nint high() { return 2; }\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${src} -B ${bin} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${bin}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()

if(expect STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the sound scratch project did not build:\n${output}")
  endif()
  # The include roots reach the folders by generated headers, never by a link.
  file(GLOB_RECURSE roots LIST_DIRECTORIES true ${bin}/include_roots/*)
  foreach(path ${roots})
    if(IS_SYMLINK ${path})
      message(FATAL_ERROR "the include roots hold a link: ${path}")
    endif()
  endforeach()
  if(NOT EXISTS ${bin}/include_roots/low/low/low.h)
    message(FATAL_ERROR "the low layer's include root has no low/low.h")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} built, but must fail with /${expect}/:\n${output}")
elseif(NOT output MATCHES "${expect}")
  message(FATAL_ERROR "case ${CASE} failed, but not with /${expect}/:\n${output}")
endif()
message(STATUS "case ${CASE}: as expected")
