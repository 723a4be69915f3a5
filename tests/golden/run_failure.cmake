# Runs velmora-replay on a bad script or with bad options and checks that it fails cleanly:
# exit code 2, the expected message on standard error, and no output file of any kind.
#
# Variables: TOOL, WORK (a scratch directory), ARGUMENTS (the arguments, separated by '|'),
# MESSAGE (a regular expression the error output must match).

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" arguments "${ARGUMENTS}")

execute_process(COMMAND ${TOOL}
    --state ${WORK}/state.json --picture ${WORK}/picture.ppm --scores ${WORK}/velmora.dat
    ${arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${result}; error output: ${errors}")
endif()
if(NOT errors MATCHES "${MESSAGE}")
  message(FATAL_ERROR "error output does not match \"${MESSAGE}\": ${errors}")
endif()
if(NOT output STREQUAL "")
  message(FATAL_ERROR "unexpected standard output: ${output}")
endif()
file(GLOB left_behind ${WORK}/*)
if(left_behind)
  message(FATAL_ERROR "files left behind: ${left_behind}")
endif()
