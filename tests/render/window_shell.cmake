# Runs a shell script of the window tests (window_env.cmake: a virtual screen of its own, the
# software renderer). The script gets BIN, OUT, LEVELS and the words of EXTRA as its arguments.
include(${CMAKE_CURRENT_LIST_DIR}/window_env.cmake)
if(window_test_skipped)
  return()
endif()
separate_arguments(extra UNIX_COMMAND "${EXTRA}")
execute_process(COMMAND ${launcher} sh ${SCRIPT} ${program} ${OUT} ${LEVELS} ${extra} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 400)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${rc}):\n${out}\n${err}")
endif()
