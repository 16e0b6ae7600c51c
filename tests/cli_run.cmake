# Runs `barricade run` on a small scene with a trace and checks that the trace holds its events.
execute_process(COMMAND ${BIN} run --scene ${SRC}/tests/scenes/small.json --duration 5 --trace ${OUT}/small_trace.jsonl
                        --watch Shape.kind
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "barricade run failed (${rc}): ${out} ${err}")
endif()
file(READ ${OUT}/small_trace.jsonl trace)
foreach(ev "\"ev\":\"scene\"" "\"ev\":\"remove\"" "\"ev\":\"field\"")
  string(FIND "${trace}" "${ev}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace has no ${ev} line:\n${trace}")
  endif()
endforeach()
string(FIND "${out}" "game time: 5.00 s (300 frames)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "unexpected summary:\n${out}")
endif()
