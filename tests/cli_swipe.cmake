# A scripted swipe on the placed weapon board shows the whole settle cycle in the trace.
execute_process(COMMAND ${BIN} run --scene ${SRC}/tests/scenes/board_swipe.json --input ${SRC}/tests/scenes/board_swipe.input
                        --duration 4 --trace ${OUT}/swipe_trace.jsonl --watch Board.currentSate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "barricade run failed (${rc}): ${out} ${err}")
endif()
file(READ ${OUT}/swipe_trace.jsonl trace)
foreach(line
    "\"ev\":\"pointer\",\"button\":0,\"kind\":\"press\""
    "\"path\":\"/Board:Board.currentSate\",\"value\":\"wait\""
    "\"ev\":\"clone\",\"name\":\"Flash\""
    "\"ev\":\"clone\",\"name\":\"Aim\""
    "\"ev\":\"clone\",\"name\":\"Shell\""
    "\"ev\":\"remove\",\"name\":\"( 0, 0 )\",\"path\":\"/Board/( 0, 0 )\",\"tag\":\"bomb\""
    "\"ev\":\"clone\",\"name\":\"Piece ")
  string(FIND "${trace}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace has no line with ${line}")
  endif()
endforeach()
# The gate opens again once the board has settled.
string(REGEX MATCHALL "currentSate\",\"value\":\"move\"" opens "${trace}")
list(LENGTH opens count)
if(count LESS 2)
  message(FATAL_ERROR "the gate never reopened after the swipe")
endif()
