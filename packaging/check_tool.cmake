# Runs one checking tool on a file; a missing tool is a failure that names its package.
find_program(tool_path ${TOOL})
if(NOT tool_path)
  message(FATAL_ERROR "${TOOL} not found: install the Debian package ${PACKAGE}")
endif()
# Arguments come separated by "|", which survives the trip through add_test.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${tool_path} ${args}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed with ${result}")
endif()
if(FAIL_ON_STDERR AND NOT err STREQUAL "")
  message(FATAL_ERROR "${TOOL} warned")
endif()
# A report line the tool prints although it succeeds (a hint of any severity) fails too,
# but for the lines ALLOW_PATTERN names.
set(report "${out}${err}")
if(DEFINED ALLOW_PATTERN)
  string(REGEX REPLACE "${ALLOW_PATTERN}" "" report "${report}")
endif()
if(DEFINED FAIL_PATTERN AND report MATCHES "${FAIL_PATTERN}")
  message(FATAL_ERROR "${TOOL} reported: ${CMAKE_MATCH_0}")
endif()
