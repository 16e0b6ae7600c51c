# `barricade batch` as a designer runs it, on the shipped levels. PART picks one of:
#   shards_merge_equal_unsharded    two shards merged give the unsharded rows and summary, and rows replay alone
#   sweep_makes_variants            a sweep over three values is three variants, and each value takes effect
#   refusals_crashes_and_undecided  bad overrides refused before any run; crashed runs (a worker killed
#                                   mid-run, replaced) and an undecided run reported
#   array_job_script                scripts/batch-array-job as three tasks of a job array, merged, equals the whole
#   stop_keeps_finished_runs        Ctrl-C stops the batch: the finished runs reported, no worker left behind;
#                                   merged, the stopped batches' notes are carried and their unplayed runs named
#   merge_names_gaps_refuses_overlaps  shards missing from a merge are named (exit 3); a shard given twice is refused
#   compare_tells_a_difference      batch compare: Level2 against itself, no difference; against twice the wall
#                                   damage, a significant one; aimed overrides reach their target
cmake_policy(SET CMP0007 NEW)  # keep the empty fields of a CSV row when it is split into a list
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(LEVELS --levels ${SRC}/levels)

# Runs barricade with ARGS; sets <prefix>_rc, <prefix>_out and <prefix>_err.
function(barricade prefix)
  execute_process(COMMAND ${BIN} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  set(${prefix}_rc ${rc} PARENT_SCOPE)
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_rc prefix expected)
  if(NOT "${${prefix}_rc}" STREQUAL "${expected}")
    message(FATAL_ERROR "${prefix}: exit code ${${prefix}_rc}, expected ${expected}\n${${prefix}_out}\n${${prefix}_err}")
  endif()
endfunction()

function(expect_has text needle what)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} does not hold \"${needle}\":\n${text}")
  endif()
endfunction()

# The rows of a runs.csv without its header, as a list.
function(read_rows file var)
  file(STRINGS ${file} lines)
  list(POP_FRONT lines header)
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

# runs.csv without its last column, the wall-clock seconds that differ from run to run.
function(rows_without_wall_clock file var)
  file(READ ${file} text)
  string(REGEX REPLACE ",[0-9.]+\n" "\n" text "${text}")
  string(REPLACE ",wall_clock_s\n" "\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

if(PART STREQUAL "compare_tells_a_difference")
  find_program(GNUPLOT gnuplot)
  set(work --level 1 --runs 60 --jobs 2 ${LEVELS} --no-plots)
  barricade(base batch ${work} --out ${OUT}/base)
  expect_rc(base 0)
  # Level2 ships with a decay of 2.5: twice the damage the zombies take off the wall.
  barricade(harder batch ${work} --set WallHealth.healthDecreaseSpeed=5 --out ${OUT}/harder)
  expect_rc(harder 0)
  barricade(same batch compare ${OUT}/base ${OUT}/base)
  expect_rc(same 0)
  expect_has("${same_out}" "**Level2** against **Level2**: won 58.3 % against 58.3 %, 0.0 points" "compare of a report with itself")
  expect_has("${same_out}" "no difference (p = 1.0000)" "compare of a report with itself")
  barricade(differ batch compare ${OUT}/base ${OUT}/harder --out ${OUT}/compared)
  expect_rc(differ 0)
  file(READ ${OUT}/compared/compare.md compared)
  expect_has("${compared}" "| Level2 | Level2, WallHealth.healthDecreaseSpeed=5 | 35 of 60: 58.3 % | 20 of 60: 33.3 % | -25.0 |" "compare.md")
  expect_has("${compared}" "B wins less, significant" "compare.md")
  if(GNUPLOT AND NOT EXISTS ${OUT}/compared/compare.png)
    message(FATAL_ERROR "no compare.png beside compare.md")
  endif()
  barricade(unpaired batch compare ${OUT}/base ${OUT}/nowhere)
  expect_rc(unpaired 2)
  # Aimed overrides: the spawner named gets nine troops a wave (the other one keeps its own), and
  # only Walkers slow down; each changes the game, and misspelt targets are refused with a hint.
  barricade(east batch --level 1 --seeds 1..2 --jobs 2 ${LEVELS} --no-plots
            "--set=@/Spawner East:ZombieSpawner.noOfTRoops=9" --out ${OUT}/east)
  expect_rc(east 0)
  file(READ ${OUT}/east/waves.csv east_waves)
  file(READ ${OUT}/base/waves.csv base_waves)
  string(REGEX MATCH "Level2,[^,]+,1,1,[a-z]+,[0-9.]+,[0-9.]+,([0-9]+)," _ "${east_waves}")
  set(east_zombies ${CMAKE_MATCH_1})
  string(REGEX MATCH "Level2,defaults,1,1,[a-z]+,[0-9.]+,[0-9.]+,([0-9]+)," _ "${base_waves}")
  math(EXPR more "${east_zombies} - ${CMAKE_MATCH_1}")
  if(NOT more GREATER 0)
    message(FATAL_ERROR "nine troops at /Spawner East sent ${east_zombies} zombies in wave 1, the level's own ${CMAKE_MATCH_1}")
  endif()
  foreach(case "Template/Walkr:NavAgent.speed=2;did you mean \"Walker\"?"
               "@/Spawner Eas:ZombieSpawner.noOfTRoops=9;did you mean \"/Spawner East\"?"
               "NavAgent.sped=2;did you mean \"speed\"?")
    list(GET case 0 given)
    list(GET case 1 hint)
    barricade(bad batch --level 1 --runs 1 ${LEVELS} --no-plots "--set=${given}")
    expect_rc(bad 2)
    expect_has("${bad_err}" "${hint}" "the refusal of --set ${given}")
  endforeach()

elseif(PART STREQUAL "shards_merge_equal_unsharded")
  set(work --level 0 --level 1 --seeds 1..6 ${LEVELS} --no-plots)
  barricade(whole batch ${work} --jobs 2 --out ${OUT}/whole)
  expect_rc(whole 0)
  read_rows(${OUT}/whole/runs.csv rows)
  list(LENGTH rows count)
  if(NOT count EQUAL 12)
    message(FATAL_ERROR "expected 12 rows (2 levels x 6 seeds), got ${count}")
  endif()
  set(k 0)
  foreach(level Level1 Level2)
    foreach(seed 1 2 3 4 5 6)
      list(GET rows ${k} row)
      if(NOT row MATCHES "^${level},defaults,${seed},(won|lost),[0-9.]+,-?[0-9.]+,")
        message(FATAL_ERROR "row ${k} is not ${level}, seed ${seed}, decided: ${row}")
      endif()
      math(EXPR k "${k} + 1")
    endforeach()
  endforeach()

  # A fallen wall has 0 left, never less (Level2's seed 2 once showed -0.00 here).
  foreach(row ${rows})
    if(row MATCHES "^[^,]*,[^,]*,[0-9]+,[a-z]+,[0-9.]+,-")
      message(FATAL_ERROR "a row shows the wall's health below 0: ${row}")
    endif()
  endforeach()

  # Each shard runs its slice in one worker process, seed after seed.
  barricade(first batch ${work} --jobs 1 --shard 1/2 --out ${OUT}/shard1)
  expect_rc(first 0)
  barricade(second batch ${work} --jobs 1 --shard 2/2 --out ${OUT}/shard2)
  expect_rc(second 0)
  read_rows(${OUT}/shard1/runs.csv shard_rows)
  list(LENGTH shard_rows shard_count)
  if(NOT shard_count EQUAL 6)
    message(FATAL_ERROR "shard 1/2 should hold 6 of the 12 runs, got ${shard_count}")
  endif()
  barricade(merge batch merge ${OUT}/shard2 ${OUT}/shard1 --out ${OUT}/merged --no-plots)
  expect_rc(merge 0)
  file(READ ${OUT}/whole/summary.md whole_summary)
  file(READ ${OUT}/merged/summary.md merged_summary)
  if(NOT whole_summary STREQUAL merged_summary)
    message(FATAL_ERROR "merged summary differs from the unsharded one:\n${merged_summary}\n---\n${whole_summary}")
  endif()
  rows_without_wall_clock(${OUT}/whole/runs.csv whole_rows)
  rows_without_wall_clock(${OUT}/merged/runs.csv merged_rows)
  if(NOT whole_rows STREQUAL merged_rows)
    message(FATAL_ERROR "merged rows differ from the unsharded ones:\n${merged_rows}\n---\n${whole_rows}")
  endif()

  # A row's command replays that run alone with the same result.
  foreach(k 0 9)
    list(GET rows ${k} row)
    string(REPLACE "," ";" fields "${row}")
    list(GET fields 3 outcome)
    list(GET fields 4 time)
    list(GET fields 5 health)
    list(GET fields 6 kills)
    list(GET fields 12 swipes)
    list(GET fields 13 frames)
    list(GET fields 14 command)
    separate_arguments(command UNIX_COMMAND "${command}")
    list(POP_FRONT command program)
    barricade(replay ${command})
    expect_rc(replay 0)
    foreach(line "outcome: ${outcome}\n" "game time: ${time} s (${frames} frames)\n" "wall health: ${health}\n"
                 "kills: ${kills}\n" "swipes: ${swipes}\n")
      expect_has("${replay_out}" "${line}" "the replay of row ${k} (${row})")
    endforeach()
  endforeach()

  # The same in `run`: this game of the third level ends with its wall once printed at -0.02.
  barricade(fallen run --level 2 --seed 1 --bot --until-end ${LEVELS})
  expect_rc(fallen 0)
  expect_has("${fallen_out}" "outcome: lost\n" "the summary of a lost run")
  expect_has("${fallen_out}" "wall health: 0.00\n" "the summary of a lost run")

elseif(PART STREQUAL "sweep_makes_variants")
  find_program(GNUPLOT gnuplot)
  set(plots --no-plots)
  if(GNUPLOT)
    set(plots)
  endif()
  barricade(sweep batch --level 1 --runs 2 --jobs 2 ${LEVELS} --sweep WallHealth.healthDecreaseSpeed=2,0.5,1
            --out ${OUT}/sweep ${plots})
  expect_rc(sweep 0)
  file(READ ${OUT}/sweep/summary.md summary)
  read_rows(${OUT}/sweep/runs.csv rows)
  set(k 0)
  set(healths)
  foreach(value 0.5 1 2)
    expect_has("${summary}" "| Level2 | WallHealth.healthDecreaseSpeed=${value} | 2 |" "summary.md")
    foreach(seed 1 2)
      list(GET rows ${k} row)
      if(NOT row MATCHES "^Level2,WallHealth.healthDecreaseSpeed=${value},${seed},[a-z]+,[0-9.]+,(-?[0-9.]+),")
        message(FATAL_ERROR "row ${k} is not the variant ${value}, seed ${seed}: ${row}")
      endif()
      if(seed EQUAL 2)
        list(APPEND healths ${CMAKE_MATCH_1})
      endif()
      expect_has("${row}" "--set WallHealth.healthDecreaseSpeed=${value}," "row ${k}'s command")
      math(EXPR k "${k} + 1")
    endforeach()
  endforeach()
  # The same seed leaves the wall a different health at each speed of its decay: the value reached the runs.
  list(REMOVE_DUPLICATES healths)
  list(LENGTH healths distinct)
  if(NOT distinct EQUAL 3)
    message(FATAL_ERROR "seed 2 left the wall the same health under different speeds: ${healths}")
  endif()
  if(GNUPLOT)
    foreach(png win-rate wall-health losses-per-wave wall-over-time)
      if(NOT EXISTS ${OUT}/sweep/${png}.png)
        message(FATAL_ERROR "no ${png}.png in the report")
      endif()
      expect_has("${summary}" "(${png}.png)" "summary.md")
    endforeach()
  endif()

elseif(PART STREQUAL "refusals_crashes_and_undecided")
  foreach(case "--set;WallHealth.nope=1;no field \"nope\" on WallHealth"
               "--set;Nope.speed=1;unknown component class \"Nope\""
               "--sweep;WallHealth.healthDecreaseSpeed=1,fast;expected a number ≥ 0, got \"fast\""
               "--set;Board.width=-2;expected an integer")
    list(GET case 0 option)
    list(GET case 1 value)
    list(GET case 2 message)
    barricade(refused batch --level 0 --runs 2 ${LEVELS} ${option} ${value} --out ${OUT}/refused)
    expect_rc(refused 2)
    expect_has("${refused_err}" "${message}" "the error of ${option} ${value}")
    if(EXISTS ${OUT}/refused)
      message(FATAL_ERROR "${option} ${value} was refused, but the batch wrote a report")
    endif()
  endforeach()
  barricade(absent batch --scene ${SRC}/tests/scenes/small.json --runs 1 --set Board.width=3)
  expect_rc(absent 2)
  expect_has("${absent_err}" "no Board in this level or its templates" "the error of a class the level lacks")

  # A worker killed in the middle of a run (BARRICADE_BATCH_CRASH_SEED makes a worker SIGKILL
  # itself a second into that seed's run): the run is crashed with its replay command, a new
  # worker takes the dead one's place, and the rest are played.
  # Each case: workers; last seed; the seeds whose worker dies; what the case shows.
  foreach(case "2;3;2;a crash beside a live worker"
               "1;4;2;seeds 3 and 4 are played only if a new worker is started"
               "1;5;2,4;the new worker dies too and is replaced in turn"
               "1;3;3;the last run crashes and nothing is left to play")
    list(GET case 0 jobs)
    list(GET case 1 last)
    list(GET case 2 dying)
    list(GET case 3 what)
    set(crash crash-${jobs}-${last}-${dying})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env BARRICADE_BATCH_CRASH_SEED=${dying}
                            ${BIN} batch --level 0 --seeds 1..${last} --jobs ${jobs} ${LEVELS}
                            --out ${OUT}/${crash} --no-plots
                    RESULT_VARIABLE crash_rc OUTPUT_VARIABLE crash_out ERROR_VARIABLE crash_err TIMEOUT 120)
    expect_rc(crash 1)
    string(REPLACE "," ";" dying_seeds "${dying}")
    list(LENGTH dying_seeds crashes)
    read_rows(${OUT}/${crash}/runs.csv rows)
    list(LENGTH rows count)
    if(NOT count EQUAL last)
      message(FATAL_ERROR "${what}: expected ${last} rows, got ${count}:\n${rows}\n${crash_err}")
    endif()
    foreach(seed RANGE 1 ${last})
      math(EXPR k "${seed} - 1")
      list(GET rows ${k} row)
      if(seed IN_LIST dying_seeds)
        expect_has("${crash_err}" "replay it alone: barricade run --level 0 --levels ${SRC}/levels --seed ${seed} "
                   "${what}: stderr")
        set(outcome crashed)
      else()
        set(outcome "(won|lost)")
      endif()
      if(NOT row MATCHES "^Level1,defaults,${seed},${outcome},")
        message(FATAL_ERROR "${what}: seed ${seed} should be ${outcome}: ${row}\n${crash_err}")
      endif()
    endforeach()
    expect_has("${crash_err}" "batch: ${crashes} run(s) crashed" "${what}: stderr")
    file(READ ${OUT}/${crash}/summary.md summary)
    expect_has("${summary}" "## Crashed runs" "${what}: summary.md")
    if(NOT summary MATCHES "\\| Level1 \\| defaults \\| ${last} \\| [0-9]+ \\| [0-9]+ \\| 0 \\| ${crashes} \\|")
      message(FATAL_ERROR "${what}: the summary's table does not count ${crashes} crashed of ${last}:\n${summary}")
    endif()
  endforeach()

  barricade(capped batch --level 0 --runs 2 --jobs 2 ${LEVELS} --max-time 5 --out ${OUT}/capped --no-plots)
  expect_rc(capped 1)
  file(READ ${OUT}/capped/summary.md summary)
  expect_has("${summary}" "| Level1 | defaults | 2 | 0 | 0 | 2 | 0 |" "summary.md")
  expect_has("${summary}" "## Undecided runs" "summary.md")
  expect_has("${summary}" "`barricade run --level 0 --levels ${SRC}/levels --seed 1 --bot --until-end --max-time 5`"
             "summary.md")
elseif(PART STREQUAL "array_job_script")
  # The tasks run as a scheduler would start them: separate processes, told only their number.
  set(work --level 1 --level 2 --seeds 1..2 ${LEVELS} --no-plots)  # 4 runs in slices of 2, 1 and 1
  foreach(task 1 2 3)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SLURM_ARRAY_TASK_ID=${task} SLURM_ARRAY_TASK_COUNT=3
                            SLURM_CPUS_PER_TASK=1 BARRICADE=${BIN} REPORT=${OUT}/report
                            ${SRC}/scripts/batch-array-job ${work}
                    RESULT_VARIABLE task_rc OUTPUT_VARIABLE task_out ERROR_VARIABLE task_err TIMEOUT 120)
    expect_rc(task 0)
    expect_has("${task_err}" "shard ${task}/3" "the log of task ${task}")
  endforeach()
  barricade(merge batch merge ${OUT}/report/shard-1 ${OUT}/report/shard-2 ${OUT}/report/shard-3
            --out ${OUT}/report/all --no-plots)
  expect_rc(merge 0)
  barricade(whole batch ${work} --jobs 2 --out ${OUT}/whole)
  expect_rc(whole 0)
  file(READ ${OUT}/whole/summary.md whole_summary)
  file(READ ${OUT}/report/all/summary.md merged_summary)
  if(NOT whole_summary STREQUAL merged_summary)
    message(FATAL_ERROR "three tasks merged differ from the whole:\n${merged_summary}\n---\n${whole_summary}")
  endif()
  rows_without_wall_clock(${OUT}/whole/runs.csv whole_rows)
  rows_without_wall_clock(${OUT}/report/all/runs.csv merged_rows)
  if(NOT whole_rows STREQUAL merged_rows)
    message(FATAL_ERROR "three tasks merged give other rows than the whole:\n${merged_rows}\n---\n${whole_rows}")
  endif()

  # Arrays numbered otherwise: each task's place in the array is its shard, whatever its number.
  foreach(array "4;1;4 5 6" "1;2;1 3 5" "0;3;0 3 6")
    list(GET array 0 min)
    list(GET array 1 step)
    list(GET array 2 tasks)
    separate_arguments(tasks)
    set(report ${OUT}/stepped-${min}-${step})
    set(shard 0)
    foreach(task ${tasks})
      math(EXPR shard "${shard} + 1")
      execute_process(COMMAND ${CMAKE_COMMAND} -E env SLURM_ARRAY_TASK_ID=${task} SLURM_ARRAY_TASK_COUNT=3
                              SLURM_ARRAY_TASK_MIN=${min} SLURM_ARRAY_TASK_STEP=${step} SLURM_CPUS_PER_TASK=2
                              BARRICADE=${BIN} REPORT=${report} ${SRC}/scripts/batch-array-job ${work}
                      RESULT_VARIABLE task_rc OUTPUT_VARIABLE task_out ERROR_VARIABLE task_err TIMEOUT 120)
      expect_rc(task 0)
      expect_has("${task_err}" "shard ${shard}/3) on " "the log of task ${task} of the array from ${min} by ${step}")
    endforeach()
    barricade(stepped batch merge ${report}/shard-1 ${report}/shard-2 ${report}/shard-3 --out ${report}/all --no-plots)
    expect_rc(stepped 0)
    rows_without_wall_clock(${report}/all/runs.csv stepped_rows)
    if(NOT whole_rows STREQUAL stepped_rows)
      message(FATAL_ERROR "the array from ${min} by ${step} merged gives other rows than the whole:\n${stepped_rows}")
    endif()
  endforeach()
  # SLURM_CPUS_PER_TASK is the shard's worker count.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_COUNT=1 SLURM_CPUS_PER_TASK=3
                          BARRICADE=${BIN} REPORT=${OUT}/cpus ${SRC}/scripts/batch-array-job ${work}
                  RESULT_VARIABLE cpus_rc ERROR_VARIABLE cpus_err TIMEOUT 120)
  expect_rc(cpus 0)
  expect_has("${cpus_err}" "on 3 worker(s)" "the log of a task given 3 CPUs")

  # Tasks that are not a shard of an evenly numbered array are refused before anything runs.
  foreach(refused "2;1;2;3;not one of the array's tasks" "7;1;2;3;not one of the array's tasks"
                  "0;1;1;3;not one of the array's tasks" "5;1;1;3;not one of the array's tasks"
                  "2;1;1;3;not evenly spaced")
    list(GET refused 0 task)
    list(GET refused 1 min)
    list(GET refused 2 step)
    list(GET refused 3 count)
    list(GET refused 4 message)
    set(max_env)
    if(message STREQUAL "not evenly spaced")
      set(max_env SLURM_ARRAY_TASK_MAX=5)  # --array=1,2,5: three tasks from 1 to 5
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SLURM_ARRAY_TASK_ID=${task} SLURM_ARRAY_TASK_COUNT=${count}
                            SLURM_ARRAY_TASK_MIN=${min} SLURM_ARRAY_TASK_STEP=${step} ${max_env} BARRICADE=${BIN}
                            REPORT=${OUT}/refused-${task}-${step} ${SRC}/scripts/batch-array-job ${work}
                    RESULT_VARIABLE odd_rc ERROR_VARIABLE odd_err TIMEOUT 120)
    expect_rc(odd 2)
    expect_has("${odd_err}" "${message}" "the refusal of task ${task} of ${count} from ${min} by ${step}")
    if(EXISTS ${OUT}/refused-${task}-${step}/shard-1)
      message(FATAL_ERROR "task ${task} of ${count} from ${min} by ${step} was refused, but it ran")
    endif()
  endforeach()

  execute_process(COMMAND ${SRC}/scripts/batch-array-job ${work} RESULT_VARIABLE bare_rc ERROR_VARIABLE bare_err)
  if(bare_rc EQUAL 0)
    message(FATAL_ERROR "the script ran outside a job array without being told its task")
  endif()
elseif(PART STREQUAL "stop_keeps_finished_runs")
  # A copy of the levels folder names this batch's workers among the machine's processes.
  file(COPY ${SRC}/levels/ DESTINATION ${OUT}/levels_of_the_stopped_batch)
  # As a terminal's Ctrl-C does, one SIGINT to the batch's process group: the batch and its workers.
  execute_process(COMMAND bash -c "set -m; \"$0\" \"$@\" & pid=$!; sleep 6; kill -INT -- -$pid; wait $pid"
                          ${BIN} batch --level 2 --runs 400 --jobs 2 --no-plots
                          --levels ${OUT}/levels_of_the_stopped_batch --out ${OUT}/stopped
                  RESULT_VARIABLE stop_rc OUTPUT_VARIABLE stop_out ERROR_VARIABLE stop_err TIMEOUT 120)
  expect_rc(stop 130)
  expect_has("${stop_err}" "Stopped by SIGINT after" "the batch's log")
  file(READ ${OUT}/stopped/summary.md stopped_summary)
  expect_has("${stopped_summary}" "**Stopped by SIGINT after" "the summary of a stopped batch")
  read_rows(${OUT}/stopped/runs.csv stopped_rows)
  list(LENGTH stopped_rows stopped_count)
  if(stopped_count GREATER_EQUAL 400)
    message(FATAL_ERROR "the stopped batch reports all 400 runs: it was not stopped")
  endif()
  expect_has("${stopped_summary}" "${stopped_count} runs in" "the summary's count of finished runs")
  # Every process's arguments (a process may end while it is read).
  execute_process(COMMAND bash -c "for f in /proc/[0-9]*/cmdline; do tr '\\0' ' ' < $f 2>/dev/null; echo; done"
                  OUTPUT_VARIABLE processes)
  string(REGEX MATCH "[^\n]*levels_of_the_stopped_batch[^\n]*" left_behind "${processes}")
  if(left_behind)
    message(FATAL_ERROR "a worker of the stopped batch still runs: ${left_behind}")
  endif()

  # Merged, a stopped batch is a gap: its note is carried and the runs it never played named.
  barricade(stopped_merge batch merge ${OUT}/stopped --out ${OUT}/stopped_merged --no-plots)
  expect_rc(stopped_merge 3)
  file(READ ${OUT}/stopped_merged/summary.md merged_summary)
  math(EXPR unplayed "400 - ${stopped_count}")
  expect_has("${merged_summary}" "**Incomplete: ${stopped_count} of the plan's 400 runs; ${unplayed} missing: "
             "the summary of the stopped batch merged")
  expect_has("${merged_summary}" "**Stopped by SIGINT after ${stopped_count} of 400 runs"
             "the summary of the stopped batch merged")
  expect_has("${merged_summary}" "## Missing runs" "the summary of the stopped batch merged")

  # A shard stopped by a scheduler's SIGTERM (sent to every process of the job) says whose runs are missing.
  execute_process(COMMAND bash -c "set -m; \"$0\" \"$@\" & pid=$!; sleep 3; kill -TERM -- -$pid; wait $pid"
                          ${BIN} batch --level 2 --runs 800 --shard 2/2 --jobs 2 --no-plots
                          --levels ${OUT}/levels_of_the_stopped_batch --out ${OUT}/stopped_shard
                  RESULT_VARIABLE term_rc OUTPUT_VARIABLE term_out ERROR_VARIABLE term_err TIMEOUT 120)
  expect_rc(term 143)
  read_rows(${OUT}/stopped_shard/runs.csv shard_rows)
  list(LENGTH shard_rows shard_count)
  barricade(shard_merge batch merge ${OUT}/stopped_shard --out ${OUT}/stopped_shard_merged --no-plots)
  expect_rc(shard_merge 3)
  math(EXPR unplayed "400 - ${shard_count}")
  math(EXPR missing "800 - ${shard_count}")
  foreach(line "Incomplete: ${shard_count} of the plan's 800 runs; ${missing} missing: "
               "shard 1/2 (400 runs) not among the folders merged; ${unplayed} runs of the shards merged never finished"
               "Shard 2/2: stopped by SIGTERM after ${shard_count} of 400 runs")
    expect_has("${shard_merge_err}" "${line}" "the log of a merge of a stopped shard")
  endforeach()
elseif(PART STREQUAL "merge_names_gaps_refuses_overlaps")
  set(work --level 0 --runs 8 ${LEVELS} --no-plots --jobs 1)
  # What a stepped array did with the old script: tasks 1, 3, 5, 7 asked for shards 1, 3, 5 and 7 of 4.
  foreach(k 1 3 5 7)
    barricade(shard batch ${work} --shard ${k}/4 --out ${OUT}/shard-${k})
    if(k LESS_EQUAL 4)
      expect_rc(shard 0)
    else()
      expect_rc(shard 2)
    endif()
  endforeach()
  barricade(gap batch merge ${OUT}/shard-1 ${OUT}/shard-3 --out ${OUT}/gap)
  expect_rc(gap 3)
  expect_has("${gap_err}" "Incomplete: 4 of the plan's 8 runs; 4 missing: shards 2/4 and 4/4 (4 runs) not among the folders merged"
             "the merge's log")
  file(READ ${OUT}/gap/summary.md summary)
  expect_has("${summary}" "**Incomplete: 4 of the plan's 8 runs;" "the summary of a merge with a gap")
  expect_has("${summary}" "| Level1 | defaults | 4 | 2, 4, …, 8 |" "the missing runs of a merge with a gap")
  file(READ ${OUT}/gap/plan.json plan)
  expect_has("${plan}" "\"shards\": [\n    1,\n    3\n  ]" "the merged plan.json")

  # The same shard twice (a task run again, or an array numbered wrongly): refused, nothing written.
  file(COPY ${OUT}/shard-1/ DESTINATION ${OUT}/shard-1-again)
  barricade(overlap batch merge ${OUT}/shard-1 ${OUT}/shard-3 ${OUT}/shard-1-again --out ${OUT}/overlap)
  expect_rc(overlap 2)
  expect_has("${overlap_err}" "shard 1/4 is in both ${OUT}/shard-1 and ${OUT}/shard-1-again" "the merge's error")
  if(EXISTS ${OUT}/overlap)
    message(FATAL_ERROR "a merge of overlapping shards wrote a report")
  endif()

  # Shards of another split of the same work.
  barricade(other batch ${work} --shard 2/3 --out ${OUT}/other-split)
  expect_rc(other 0)
  barricade(mixed batch merge ${OUT}/shard-1 ${OUT}/other-split)
  expect_rc(mixed 2)
  expect_has("${mixed_err}" "${OUT}/other-split is a slice of another plan than ${OUT}/shard-1" "the merge's error")

  # A folder that does not say which runs it was asked for cannot be checked.
  file(COPY ${OUT}/shard-3/ DESTINATION ${OUT}/no-plan)
  file(REMOVE ${OUT}/no-plan/plan.json)
  barricade(unplanned batch merge ${OUT}/shard-1 ${OUT}/no-plan)
  expect_rc(unplanned 2)
  expect_has("${unplanned_err}" "no-plan/plan.json: cannot read it" "the merge's error")

  # The two missing shards make the plan whole, in any order, with a merge of merges too.
  foreach(k 2 4)
    barricade(shard batch ${work} --shard ${k}/4 --out ${OUT}/shard-${k})
    expect_rc(shard 0)
  endforeach()
  barricade(whole batch merge ${OUT}/shard-4 ${OUT}/gap ${OUT}/shard-2 --out ${OUT}/whole)
  expect_rc(whole 0)
  expect_has("${whole_err}" "8 runs from 3 folder(s)" "the merge's log")
  file(READ ${OUT}/whole/summary.md summary)
  if(summary MATCHES "Incomplete|Missing runs")
    message(FATAL_ERROR "a whole plan merged is reported incomplete:\n${summary}")
  endif()
else()
  message(FATAL_ERROR "unknown PART ${PART}")
endif()
