# The display and the environment of a window test, shared by window_run.cmake and
# window_shell.cmake. Sets `launcher` (what the game or script runs under), `program` (the game,
# wrapped when the sanitizer's helper must be preloaded into it alone) and, when the test cannot
# run here, `window_test_skipped`.
#
# Each test gets a virtual screen of its own from xvfb-run: tests move the X pointer, and on a
# shared display other windows would take some of its events. Without xvfb-run the display given
# by DISPLAY serves. SCREEN sizes the virtual screen (default 1280x720). Drawing is always by
# Mesa's software renderer, so that the pictures do not depend on the machine's GPU.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  if(NOT SCREEN)
    set(SCREEN 1280x720)
  endif()
  # xvfb-run -a looks for a free display from the one it is given, and two tests that start
  # together from the same one can both pick it: each test starts from a number of its own.
  string(MD5 out_hash "${OUT}")
  string(SUBSTRING "${out_hash}" 0 3 out_hash)
  math(EXPR first_display "0x${out_hash} % 900 + 100")
  set(launcher ${XVFB_RUN} -n ${first_display} -a -s "-screen 0 ${SCREEN}x24")
elseif(DEFINED ENV{DISPLAY} AND NOT "$ENV{DISPLAY}" STREQUAL "")
  set(launcher)
else()
  message("window test skipped: no display and no xvfb-run (scripts/bootstrap installs xvfb)")
  set(window_test_skipped TRUE)
  return()
endif()

set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
set(ENV{GALLIUM_DRIVER} llvmpipe)
# The game keeps its save in the test's own folder, never in the user's.
set(ENV{XDG_DATA_HOME} ${OUT}-data)
# Sanitizer builds: Mesa and SDL keep some allocations until exit; only theirs are suppressed.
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
