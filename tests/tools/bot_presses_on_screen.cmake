# The bot presses only what the screen shows, as a finger would: on a board of 16 columns the
# shipped camera leaves columns off the 720 x 1280 screen, and no press of the bot may land there
# (before, it pressed beyond x = 1100 and "won" through them).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${BIN} run --levels ${SRC}/levels --level 1 --set Board.width=16 --bot --duration 90
                        --trace ${OUT}/wide.jsonl
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run exited ${rc}:\n${out}\n${err}")
endif()
file(STRINGS ${OUT}/wide.jsonl presses REGEX "\"kind\":\"press\"")
list(LENGTH presses count)
if(count LESS 5)
  message(FATAL_ERROR "the bot pressed ${count} times in 90 s: too few to tell")
endif()
foreach(press ${presses})
  string(REGEX MATCH "\"x\":(-?[0-9.e+-]+),\"y\":(-?[0-9.e+-]+)" _ "${press}")
  if(CMAKE_MATCH_1 LESS 0 OR NOT CMAKE_MATCH_1 LESS 720 OR CMAKE_MATCH_2 LESS 0 OR NOT CMAKE_MATCH_2 LESS 1280)
    message(FATAL_ERROR "a press off the 720 x 1280 screen: ${press}")
  endif()
endforeach()
message(STATUS "${count} presses, all on the screen")
