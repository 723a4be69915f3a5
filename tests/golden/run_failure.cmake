# Runs velmora-replay on a bad script or with bad options and checks that it fails cleanly:
# the expected exit code, the expected message on standard error, and no output file of
# any kind; a scores file it starts with is left byte for byte as it was.
#
# Variables: TOOL, WORK (a scratch directory), ARGUMENTS (the arguments, separated by '|'),
# MESSAGE (a regular expression the error output must match), EXIT_CODE (default 2),
# SCORES_START (optional: the scores file the run begins with), OUTPUTS_WRITTEN (set when
# the failure comes after the state and picture were written, as a failed save of the
# scores does: they must then be there), HARD_LINK (a second name <WORK>/link.dat for the
# scores file), SHELL (shell commands run before the tool, such as "ulimit -v 100000" or
# "exec >&-"), INPUT (a command whose output is piped into the tool's standard input),
# LOCK_HELD (another copy of the game, in the middle of a save, holds the lock on the
# scores file while the tool runs).

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
string(REPLACE "<WORK>" "${WORK}" arguments "${arguments}")
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 2)
endif()
if(SCORES_START)
  file(COPY_FILE ${SCORES_START} ${WORK}/velmora.dat)
endif()
if(HARD_LINK)
  file(CREATE_LINK ${WORK}/velmora.dat ${WORK}/link.dat)
endif()

set(command ${TOOL}
    --state ${WORK}/state.json --picture ${WORK}/picture.ppm --scores ${WORK}/velmora.dat
    ${arguments})
if(SHELL)
  # A line end, not ';', which would split the list.
  set(command sh -c "${SHELL}\nexec \"$@\"" sh ${command})
endif()
if(LOCK_HELD)
  # flock(1) holds the lock file, as a saving copy does, until the tool ends.
  set(command flock ${WORK}/velmora.dat.lock ${command})
endif()
if(INPUT)
  separate_arguments(input UNIX_COMMAND "${INPUT}")
  execute_process(COMMAND ${input} COMMAND ${command}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  list(GET result -1 result)
else()
  execute_process(COMMAND ${command}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
endif()
if(NOT result EQUAL EXIT_CODE)
  message(FATAL_ERROR "expected exit code ${EXIT_CODE}, got ${result}; error output: ${errors}")
endif()
if(NOT errors MATCHES "${MESSAGE}")
  message(FATAL_ERROR "error output does not match \"${MESSAGE}\": ${errors}")
endif()
if(NOT output STREQUAL "")
  message(FATAL_ERROR "unexpected standard output: ${output}")
endif()
if(SCORES_START)
  file(READ ${SCORES_START} before HEX)
  file(READ ${WORK}/velmora.dat after HEX)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "the scores file was changed")
  endif()
  file(REMOVE ${WORK}/velmora.dat)
endif()
if(HARD_LINK)
  file(REMOVE ${WORK}/link.dat)
endif()
if(LOCK_HELD)
  file(REMOVE ${WORK}/velmora.dat.lock)
endif()
if(OUTPUTS_WRITTEN)
  foreach(output state.json picture.ppm)
    if(NOT EXISTS ${WORK}/${output})
      message(FATAL_ERROR "${output} was not written")
    endif()
    file(REMOVE ${WORK}/${output})
  endforeach()
endif()
file(GLOB left_behind LIST_DIRECTORIES true ${WORK}/* ${WORK}/.*)
if(left_behind)
  message(FATAL_ERROR "files left behind: ${left_behind}")
endif()
