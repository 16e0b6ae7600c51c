# Plays a scene in the window (6 s of game time and a screenshot every 2 s unless DURATION and
# SHOT_EVERY say otherwise), then checks the screenshots.
# The display and the environment are window_env.cmake's.
include(${CMAKE_CURRENT_LIST_DIR}/window_env.cmake)
if(window_test_skipped)
  return()
endif()

if(NOT DURATION)
  set(DURATION 6)
endif()
if(NOT SHOT_EVERY)
  set(SHOT_EVERY 2)
endif()
separate_arguments(extra UNIX_COMMAND "${EXTRA}")
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${launcher} ${program} play --scene ${SCENE} --duration ${DURATION} --shots ${OUT} --shot-every ${SHOT_EVERY}
          ${extra}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "barricade play failed (${rc}):\n${err}")
endif()

execute_process(COMMAND ${CHECK} ${OUT} ${CHECKS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshots in ${OUT} fail their checks:\n${err}")
endif()
