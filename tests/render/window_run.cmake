# Plays a scene in the window (6 s of game time and a screenshot every 2 s unless DURATION and
# SHOT_EVERY say otherwise), then checks the screenshots.
# On the display given by DISPLAY when there is one (CI runs the tests under xvfb-run), else on
# a virtual screen started with xvfb-run; skipped when there is neither. Drawing is always by
# Mesa's software renderer, so that the pictures do not depend on the machine's GPU.
if(DEFINED ENV{DISPLAY} AND NOT "$ENV{DISPLAY}" STREQUAL "")
  set(launcher)
else()
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message("window test skipped: no display and no xvfb-run (scripts/bootstrap installs xvfb)")
    return()
  endif()
  set(launcher ${XVFB_RUN} -a -s "-screen 0 1280x720x24")
endif()

set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
# The game keeps its save in the test's own folder, never in the user's.
set(ENV{XDG_DATA_HOME} ${OUT}-data)
set(ENV{GALLIUM_DRIVER} llvmpipe)
# Sanitizer builds: Mesa and SDL keep some allocations until exit; only theirs are suppressed.
set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}:print_suppressions=0")
set(program ${BIN})
if(PRELOAD)
  # Only the game gets the preload; it comes before the sanitizer's runtime, which allows that.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0")
  set(program env LD_PRELOAD=${PRELOAD} ${BIN})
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
