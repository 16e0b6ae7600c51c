# A scripted swipe on the placed weapon board shows the whole settle cycle in the trace.
execute_process(COMMAND ${BIN} run --scene ${SRC}/tests/scenes/board_swipe.json --input ${SRC}/tests/scenes/board_swipe.input
                        --duration 5 --trace ${OUT}/swipe_trace.jsonl --watch Board.currentSate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "barricade run failed (${rc}): ${out} ${err}")
endif()
file(READ ${OUT}/swipe_trace.jsonl trace)
foreach(line
    "\"ev\":\"pointer\",\"kind\":\"press\",\"x\":[0-9.]+,\"y\":[0-9.]+,\"button\":0"
    "\"id\":3,\"path\":\"/Board\",\"field\":\"Board.currentSate\",\"value\":\"wait\""
    "\"ev\":\"clone\",\"id\":[0-9]+,\"template\":\"Flash\",\"templateId\":[0-9]+,\"name\":\"Flash\""
    "\"ev\":\"clone\",\"id\":[0-9]+,\"template\":\"Aim\",\"templateId\":[0-9]+,\"name\":\"Aim\""
    "\"ev\":\"clone\",\"id\":[0-9]+,\"template\":\"Shell\",\"templateId\":[0-9]+,\"name\":\"Shell\""
    "\"ev\":\"remove\",\"id\":4,\"name\":\"\\( 0, 0 \\)\",\"path\":\"/Board/\\( 0, 0 \\)\",\"tag\":\"bomb\""
    "\"ev\":\"clone\",\"id\":[0-9]+,\"template\":\"Piece [a-z]+\",\"templateId\":[0-9]+,\"name\":\"\\( [0-9], [0-9] \\)\",\"path\":\"/Board/")
  string(REGEX MATCH "${line}" found "${trace}")
  if(NOT found)
    message(FATAL_ERROR "the trace has no line matching ${line}")
  endif()
endforeach()
# The gate opens again once the board has settled.
string(REGEX MATCHALL "currentSate\",\"value\":\"move\"" opens "${trace}")
list(LENGTH opens count)
if(count LESS 2)
  message(FATAL_ERROR "the gate never reopened after the swipe")
endif()
