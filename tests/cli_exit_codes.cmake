# The exit codes of the README's table, command by command: each case runs the program and
# checks its exit code and a part of what it printed. -DBIN=program -DSRC=sources -DOUT=scratch
set(failures 0)
# case(<code> <printed> <args...>): <printed> is looked for in stdout and stderr together.
function(case code printed)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${SRC}
                  TIMEOUT 60)
  string(FIND "${out}${err}" "${printed}" at)
  if(NOT rc STREQUAL "${code}" OR at EQUAL -1)
    string(REPLACE ";" " " shown "${ARGN}")
    message(SEND_ERROR "${shown}\n  expected exit ${code} and \"${printed}\", got ${rc}:\n${out}${err}")
  endif()
endfunction()

# case_before_work(<code> <printed> <never> <args...>): as case, and <never> (what the work would print
# first) is not printed: the refusal came before any work started.
function(case_before_work code printed never)
  case(${code} "${printed}" ${ARGN})
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${SRC} TIMEOUT 60)
  string(FIND "${out}${err}" "${never}" at)
  if(NOT at EQUAL -1)
    string(REPLACE ";" " " shown "${ARGN}")
    message(SEND_ERROR "${shown}\n  printed \"${never}\" before it refused:\n${out}${err}")
  endif()
endfunction()

set(B ${BIN})
set(L ${SRC}/levels)
set(small ${SRC}/tests/scenes/small.json)
set(bad ${SRC}/tests/levels_bad)
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/not_a_folder "")

# Every command: success, help, version, an unknown option.
case(0 "barricade 0." ${B} --version)
case(0 "Exit codes: 0 done" ${B} --help)
case(2 "not expected: --bogus" ${B} --bogus)
case(2 "not expected: fly" ${B} fly)
case(2 "not expected: --frobnicate" ${B} --version --frobnicate)
case(0 "game time: 1.00 s (60 frames)" ${B} run --scene ${small} --duration 1)
case(0 "--bot Excludes: --input" ${B} run --help)
case(0 "levels/level1.json: ok" ${B} validate --levels ${L})
case(0 "--bot Excludes: --input" ${B} play --help)

# run: bad usage and input (2).
case(2 "--duration: expected seconds from 0 to 86400, got \"-5\"" ${B} run --scene ${small} --duration -5)
case(2 "--duration: expected seconds from 0 to 86400, got \"nan\"" ${B} run --scene ${small} --duration nan)
case(2 "--duration: expected seconds from 0 to 86400, got \"inf\"" ${B} run --scene ${small} --duration inf)
case(2 "--dt: expected a frame time from 0.0001 to 1 second, got \"1e-300\"" ${B} run --scene ${small} --dt 1e-300)
case(2 "--dt: expected a frame time" ${B} run --scene ${small} --dt 2)
case(2 "--max-time: expected seconds above 0" ${B} run --scene ${small} --until-end --max-time -1)
case(2 "--max-time: expected seconds above 0" ${B} run --scene ${small} --until-end --max-time 0)
case(2 "--max-time: expected seconds above 0" ${B} run --scene ${small} --until-end --max-time nan)
case(2 "--level: expected a whole number from 0" ${B} run --levels ${L} --level -5)
case(2 "--level: expected a whole number from 0" ${B} run --levels ${L} --level 1.5)
case(2 "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\"" ${B} run --scene ${small} --seed -1)
case(2 "--seed: expected a whole number" ${B} run --scene ${small} --seed 18446744073709551616)
case(2 "--seed: expected a whole number" ${B} run --scene ${small} --seed 0x10)
case(0 "game time" ${B} run --scene ${small} --duration 0.1 --seed 18446744073709551615)
case(2 "--duration: expected seconds from 0 to 86400, got \"five\"" ${B} run --scene ${small} --duration five)
case(2 "--scene: At Most 1 required but received 2" ${B} run --scene ${small} --scene ${small})
case(2 "--watch Shape.nothing" ${B} run --scene ${small} --watch Shape.nothing)
case(2 "--duration excludes --until-end" ${B} run --scene ${small} --duration 1 --until-end)
case(2 "--max-time requires --until-end" ${B} run --scene ${small} --duration 1 --max-time 5)
case(2 "--set gives Board.width twice (Board.width=5, then Board.width=7): give each field once"
     ${B} run --levels ${L} --level 0 --set Board.width=5 --set Board.width=7 --duration 0.1)
case(2 "--level 99: no such level: ${L}/scenes.json lists 3 scenes (build indices 0 to 2)" ${B} run --levels ${L} --level 99)
case(2 "--input excludes --bot" ${B} run --scene ${small} --bot --input x)
case(2 "--scene excludes --level" ${B} run --scene ${small} --level 0)
case(2 "nowhere.json: no such file" ${B} run --scene ${SRC}/nowhere.json)
case(2 "levels: cannot read the file (it is a folder)" ${B} run --scene ${L})
# Devices and pipes may never end: only plain files are read.
case(2 "/dev/zero: cannot read the file (it is not a plain file)" ${B} run --scene /dev/zero)
case(2 "/dev/zero: cannot read the file (it is not a plain file)" ${B} run --scene ${small} --input /dev/zero)
case(2 "nowhere.txt: no such file" ${B} run --scene ${small} --input ${SRC}/nowhere.txt)
# Links that lead round in a loop, or to nothing, are not missing files.
file(REMOVE ${OUT}/loop_a.json ${OUT}/loop_b.json ${OUT}/dangling.json)
file(CREATE_LINK ${OUT}/loop_b.json ${OUT}/loop_a.json SYMBOLIC)
file(CREATE_LINK ${OUT}/loop_a.json ${OUT}/loop_b.json SYMBOLIC)
file(CREATE_LINK ${OUT}/gone.json ${OUT}/dangling.json SYMBOLIC)
case(2 "loop_a.json: cannot read the file (its symbolic links lead round in a loop)" ${B} run --scene ${OUT}/loop_a.json)
case(1 "dangling.json: cannot read the file (it is a symbolic link to ${OUT}/gone.json, which does not exist)"
     ${B} validate ${OUT}/dangling.json)
# What the options ask of the level is checked against it: a swipe off its board, a watched path it cannot have.
file(WRITE ${OUT}/off_board.input "0.5 swipe 3 3 up\n1 swipe 99 2 up\n")
case(2 "off_board.input:2: swipe from cell (99, 2), off the board of 6 x 7 cells (columns 0 to 5, rows 0 to 6)"
     ${B} run --levels ${L} --level 0 --input ${OUT}/off_board.input --duration 2)
case(2 "--watch Transform.position@/Nope: no object at /Nope when the scene loads, and no clone of its templates can take"
     ${B} run --levels ${L} --level 0 --watch Transform.position@/Nope --duration 0.1)
case(0 "warning: --watch Transform.position@/Spawner/Walker: no object at /Spawner/Walker when the scene loads; watched in case"
     ${B} run --levels ${L} --level 0 --watch Transform.position@/Spawner/Walker --duration 0.1)
case(2 "cannot write the trace" ${B} run --scene ${small} --duration 1 --trace ${OUT}/not_a_folder/t.jsonl)
case(2 "the pieces are of 2 kinds" ${B} run --scene ${bad}/board_two_kinds.json --duration 1)
case(0 "game time" ${B} run --scene ${bad}/board_two_kinds.json --duration 1 --no-checks)
# A refused level writes nothing: no new trace or reports file, and an old trace keeps its lines.
file(REMOVE ${OUT}/refused_trace.jsonl ${OUT}/refused_events.jsonl)
file(WRITE ${OUT}/old_trace.jsonl "an old trace\n")
case(2 "the pieces are of 2 kinds" ${B} run --scene ${bad}/board_two_kinds.json --duration 1
     --trace ${OUT}/refused_trace.jsonl --events ${OUT}/refused_events.jsonl)
case(2 "the pieces are of 2 kinds" ${B} run --scene ${bad}/board_two_kinds.json --trace ${OUT}/old_trace.jsonl)
foreach(left refused_trace.jsonl refused_events.jsonl)
  if(EXISTS ${OUT}/${left})
    message(SEND_ERROR "a refused level left ${left} behind")
  endif()
endforeach()
file(READ ${OUT}/old_trace.jsonl old)
if(NOT old STREQUAL "an old trace\n")
  message(SEND_ERROR "a refused level changed the old trace to: ${old}")
endif()
case(0 "game time" ${B} run --scene ${small} --duration 0.1 --trace ${OUT}/old_trace.jsonl)
file(STRINGS ${OUT}/old_trace.jsonl first LIMIT_COUNT 1)
if(NOT first MATCHES "\"ev\":\"scene\"")
  message(SEND_ERROR "the trace of a run that loaded does not start with its scene: ${first}")
endif()
case(0 "warning: 0 zombies per wave" ${B} run --scene ${bad}/warn_no_troops.json --duration 0.1)
case(2 "number overflow parsing '1e999'" ${B} run --scene ${bad}/number_too_large.json)

# run --replay: what a replay may ask for, and what it names, refused with the replay's line.
file(STRINGS ${SRC}/fuzz/seeds/replay/bot_level1.replay header LIMIT_COUNT 1)
file(WRITE ${OUT}/for_ever.replay "${header}\n{\"end\":1000000000000000000}\n")
case(2 "for_ever.replay:2: \"end\" is frame 1000000000000000000, past the longest replay: 86400 s of game time"
     ${B} run --levels ${L} --replay ${OUT}/for_ever.replay)
string(REPLACE "\"level\":0" "\"level\":99" header99 "${header}")
file(WRITE ${OUT}/level99.replay "${header99}\n{\"end\":10}\n")
case(2 "level99.replay:1: \"level\" 99: no such level: ${L}/scenes.json lists 3 scenes"
     ${B} run --levels ${L} --replay ${OUT}/level99.replay)
string(REPLACE "\"step\":0.016666666666666666" "\"step\":1e9" slow "${header}")
file(WRITE ${OUT}/slow.replay "${slow}\n{\"end\":10}\n")
case(2 "slow.replay:1: the header needs \"step\" as seconds per frame from 0.0001 to 1" ${B} run --levels ${L} --replay ${OUT}/slow.replay)

# The scene list: a scene name twice (the save keeps records by name), a key twice, no scenes at all.
foreach(list twice_named key_twice empty)
  file(MAKE_DIRECTORY ${OUT}/${list})
endforeach()
file(WRITE ${OUT}/twice_named/scenes.json
     "{ \"scenes\": [ { \"name\": \"Yard\", \"file\": \"a.json\" }, { \"name\": \"Yard\", \"file\": \"b.json\" } ] }")
file(WRITE ${OUT}/key_twice/scenes.json "{ \"scenes\": [ { \"name\": \"A\", \"file\": \"a.json\", \"file\": \"b.json\" } ] }")
file(WRITE ${OUT}/empty/scenes.json "{ \"scenes\": [] }")
case(2 "twice_named/scenes.json: /scenes[1]: a second scene named \"Yard\" (the first is /scenes[0])"
     ${B} validate --levels ${OUT}/twice_named)
case(2 "key_twice/scenes.json: line 1, column 48: \"file\" is given twice in one object (first at line 1, column 30)"
     ${B} run --levels ${OUT}/key_twice --level 0)
case(2 "empty/scenes.json: /scenes: the list is empty; a game needs at least one scene" ${B} run --levels ${OUT}/empty)

# validate: problems found (1), bad input (2).
case(1 "1 error" ${B} validate ${bad}/unknown_field.json)
case(1 "nowhere.json: no such file" ${B} validate ${SRC}/nowhere.json)
case(1 "levels: cannot read the file (it is a folder)" ${B} validate ${L})
case(0 "ok (with warnings)" ${B} validate ${bad}/warn_attack_clips.json)
case(2 "scenes.json: no such file" ${B} validate --levels ${OUT})
case(2 "not expected: --fast" ${B} validate --fast)

# batch: every option and the report folder are checked before any run (2).
case(2 "--runs: expected a whole number from 1 to 100000000, got \"0\"" ${B} batch --levels ${L} --runs 0)
case(2 "--jobs: expected a whole number from 1 to 4096, got \"0\"" ${B} batch --levels ${L} --jobs 0)
case(2 "--max-time: expected seconds above 0 and up to 86400, got \"inf\"" ${B} batch --levels ${L} --max-time inf)
case_before_work(2 "--out /etc/passwd: cannot write the report there: it is a file, not a folder" "runs ("
     ${B} batch --levels ${L} --level 0 --runs 1 --out /etc/passwd)
case_before_work(2 "--out ${OUT}/not_a_folder/report: cannot write the report there: it cannot be made: ${OUT}/not_a_folder is a file"
     "runs (" ${B} batch --levels ${L} --level 0 --runs 1 --out ${OUT}/not_a_folder/report)

# play: what it refuses before a window opens (2), and no display (3).
case(2 "--width: expected a whole number from 64 to 8192, got \"0\"" ${B} play --width 0)
case(2 "--height: expected a whole number" ${B} play --height 100000)
case(2 "--duration: expected seconds" ${B} play --duration -1)
case(2 "--shot-every: expected seconds above 0" ${B} play --shot-every 0)
case(2 "--input excludes --bot" ${B} play --bot --input x)
case(2 "--level excludes --title" ${B} play --title --level 0 --duration 1)
case(2 "--scene excludes --title" ${B} play --title --scene ${small})
case(2 "--dt: expected a frame time from 0.0001 to 1 second, got \"nan\"" ${B} play --dt nan)
# A bad option, output path, level, script or watch is refused before the window is asked for: so
# even with no display to open, the refusal is what is said (2), not the missing display (3).
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)
case(2 "not_a_folder/t.jsonl: cannot write the trace" ${no_display} ${B} play --levels ${L} --trace ${OUT}/not_a_folder/t.jsonl)
case(2 "not_a_folder/g.replay: cannot write the replay" ${no_display} ${B} play --levels ${L} --record ${OUT}/not_a_folder/g.replay)
case(2 "the pieces are of 2 kinds" ${no_display} ${B} play --levels ${L} --scene ${bad}/board_two_kinds.json)
case(2 "off_board.input:2: swipe from cell (99, 2)" ${no_display} ${B} play --levels ${L} --input ${OUT}/off_board.input)
case(2 "--watch Transform.position@/Nope: no object at /Nope" ${no_display} ${B} play --levels ${L} --watch Transform.position@/Nope)
case(2 "cannot make the folder for the screenshots" ${B} play --levels ${L} --shots ${OUT}/not_a_folder/shots)
case(2 "nowhere.json: no such file" ${B} play --scene ${SRC}/nowhere.json)
case(3 "no display found" ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
     ${B} play --levels ${L} --duration 1)
case(3 "xvfb-run" ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER ${B})
# A display that names no running server: SDL would fall back to drawing where nobody sees.
case(3 "DISPLAY=:47913 cannot be opened" ${CMAKE_COMMAND} -E env DISPLAY=:47913 --unset=WAYLAND_DISPLAY
     --unset=SDL_VIDEODRIVER ${B} play --levels ${L} --duration 1)
