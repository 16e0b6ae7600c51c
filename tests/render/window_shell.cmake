# Runs a shell script of the window tests on a virtual screen of its own, started with xvfb-run:
# the scripts move the X pointer, and on a shared display other windows would take some of its
# events. Without xvfb-run the display given by DISPLAY serves; skipped when there is neither.
# SCREEN sizes the virtual screen (default 1280x720). Drawing is by Mesa's software renderer. The
# script gets BIN, OUT, LEVELS and the words of EXTRA as its arguments.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  if(NOT SCREEN)
    set(SCREEN 1280x720)
  endif()
  set(launcher ${XVFB_RUN} -a -s "-screen 0 ${SCREEN}x24")
elseif(DEFINED ENV{DISPLAY} AND NOT "$ENV{DISPLAY}" STREQUAL "")
  set(launcher)
else()
  message("window test skipped: no display and no xvfb-run (scripts/bootstrap installs xvfb)")
  return()
endif()
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
# The game keeps its save in the test's own folder, never in the user's.
set(ENV{XDG_DATA_HOME} ${OUT}-data)
set(ENV{GALLIUM_DRIVER} llvmpipe)
set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}:print_suppressions=0")
set(program ${BIN})
if(PRELOAD)
  # Only the game gets the preload, through a small launcher: the shell, xvfb-run and xdotool
  # are not built with the sanitizer and crash with its module loaded.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0")
  set(program ${OUT}-preloaded)
  file(WRITE ${program} "#!/bin/sh\nexec env LD_PRELOAD=${PRELOAD} ${BIN} \"$@\"\n")
  file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
endif()
separate_arguments(extra UNIX_COMMAND "${EXTRA}")
execute_process(COMMAND ${launcher} sh ${SCRIPT} ${program} ${OUT} ${LEVELS} ${extra} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 400)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${rc}):\n${out}\n${err}")
endif()
