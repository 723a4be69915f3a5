# Runs velmora-replay on one golden script and compares every output with its expected file.
#
# Variables: TOOL, SCRIPT, WORK (a scratch directory), OPTIONS (extra options, separated by '|'),
# EXPECTED_STATE, EXPECTED_PICTURE, and for a run with a scores file SCORES_START (the
# file the run begins with; empty: none) and EXPECTED_SCORES; READER_LOCK: another process
# holds a shared lock on the scores file (flock -s) while the tool runs.
# With the environment variable VELMORA_UPDATE_GOLDEN set, the expected files are
# replaced by this run's outputs instead: check the new files before committing them.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

string(REPLACE "|" ";" options "${OPTIONS}")
set(arguments ${options} --state ${WORK}/state.json --picture ${WORK}/picture.ppm)
if(DEFINED EXPECTED_SCORES)
  if(SCORES_START)
    file(COPY_FILE ${SCORES_START} ${WORK}/velmora.dat)
  endif()
  list(APPEND arguments --scores ${WORK}/velmora.dat)
endif()

set(command ${TOOL} ${arguments} ${SCRIPT})
if(READER_LOCK)
  get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
  set(command sh ${here}/with_reader_lock.sh ${WORK}/velmora.dat ${command})
endif()
execute_process(COMMAND ${command}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velmora-replay ended with ${result}: ${errors}")
endif()

set(pairs state.json ${EXPECTED_STATE} picture.ppm ${EXPECTED_PICTURE})
if(DEFINED EXPECTED_SCORES)
  list(APPEND pairs velmora.dat ${EXPECTED_SCORES})
endif()

set(failed "")
while(pairs)
  list(POP_FRONT pairs produced expected)
  if(DEFINED ENV{VELMORA_UPDATE_GOLDEN})
    file(COPY_FILE ${WORK}/${produced} ${expected})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${produced} ${expected}
    RESULT_VARIABLE different)
  if(different)
    list(APPEND failed "${WORK}/${produced} differs from ${expected}")
  endif()
endwhile()
if(failed)
  list(JOIN failed "\n" report)
  message(FATAL_ERROR "${report}")
endif()
