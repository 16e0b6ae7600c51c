#!/bin/bash
# scripts/batch-array-job on a real Slurm: munged, slurmctld and slurmd started on localhost
# with a configuration, ports, state and a munge key of their own in a temporary folder; a
# stepped job array of three shards submitted, merged and compared with the unsharded batch;
# every daemon stopped by its pid. It installs nothing: scripts/bootstrap brings slurm-wlm and
# munge. Where the daemons cannot run here it says why, as a skip.
#
#   slurm_array_job.sh BARRICADE SOURCE_DIR OUT_DIR
set -u
bin=$1
src=$2
out=$3

skip() {
  echo "cluster test skipped: $*"
  exit 0
}
say() { echo "slurm test: $*"; }

[ "$(id -u)" -eq 0 ] || skip "the daemons run as root (SlurmUser=root), and this is uid $(id -u)"
for tool in munged munge slurmctld slurmd sbatch squeue scontrol sinfo scancel python3; do
  command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/bootstrap installs slurm-wlm and munge)"
done

# A Slurm job of its own (when this test runs inside one) must not leak into the test's cluster.
for name in $(env | grep -o '^SLURM_[A-Z_]*'); do unset "$name"; done

rm -rf "$out"
mkdir -p "$out"
S=$(mktemp -d /tmp/barricade-slurm.XXXXXX)
export SLURM_CONF=$S/slurm.conf
job=""

show_logs() {
  for log in "$S"/*.log "$out"/task-*.log; do
    [ -f "$log" ] && { echo "---- $log"; tail -n 25 "$log"; }
  done
}
fail() {
  echo "FAILED: $*"
  show_logs
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

pid_of() { cat "$S/$1.pid" 2> /dev/null; }
# A daemon that ended but is not yet reaped (a zombie, state Z) has stopped all the same.
running() {
  local pid state
  pid=$(pid_of "$1")
  state=$([ -n "$pid" ] && awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}
gone() { ! running "$1"; }
no_jobs() {
  local queue
  queue=$(squeue -h 2> /dev/null) && [ -z "$queue" ]
}

# Jobs first: a slurmd stopped under a running job would leave its slurmstepd behind.
stop_all() {
  if [ -n "$job" ] && running slurmctld; then
    scancel "$job" 2> /dev/null
    wait_for 20 no_jobs || say "job $job still listed after scancel"
  fi
  for daemon in slurmd slurmctld munged; do
    local pid
    pid=$(pid_of "$daemon")
    [ -n "$pid" ] || continue
    kill "$pid" 2> /dev/null
    wait_for 20 gone "$daemon" || { say "$daemon ($pid) did not stop on SIGTERM"; kill -KILL "$pid" 2> /dev/null; }
  done
  rm -rf "$S"
}
trap stop_all EXIT
# Stopped by a signal (ctest's interrupt, a closed pipe), the daemons are still stopped on the way out.
trap 'exit 1' INT TERM HUP PIPE

# Two ports free on this machine, for slurmctld and slurmd.
ports=$(python3 -c '
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks: s.bind(("", 0))
print(*[s.getsockname()[1] for s in socks])') || skip "no free ports on this machine"
read -r ctld_port slurmd_port <<< "$ports"

dd if=/dev/urandom of="$S/munge.key" bs=1024 count=1 status=none
chmod 400 "$S/munge.key"
munged -f -S "$S/munge.sock" --key-file="$S/munge.key" --log-file="$S/munged.log" --pid-file="$S/munged.pid" \
  --seed-file="$S/munged.seed" || fail "munged did not start"
wait_for 10 test -S "$S/munge.sock" || fail "munged made no socket"

mkdir -p "$S/state" "$S/spool"
cat > "$SLURM_CONF" << EOF
ClusterName=barricade-test
SlurmctldHost=localhost
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$S/munge.sock
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$S/state
SlurmdSpoolDir=$S/spool
SlurmctldPidFile=$S/slurmctld.pid
SlurmdPidFile=$S/slurmd.pid
SlurmctldLogFile=$S/slurmctld.log
SlurmdLogFile=$S/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MailProg=/bin/true
NodeName=localhost CPUs=2 State=UNKNOWN
PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF

taken_port() { grep -hi "address already in use" "$S"/slurm*.log 2> /dev/null | head -n 1; }
# Waits for a daemon to be up or to have died; a port taken between the look-up above and the
# daemon's start is a reason to skip, not a fault.
started() {
  local daemon=$1 up=$2
  wait_for 30 eval "$up || ! running $daemon"
  eval "$up" && return 0
  [ -n "$(taken_port)" ] && skip "a port of the test's cluster was taken: $(taken_port)"
  fail "$daemon did not come up"
}
slurmctld -f "$SLURM_CONF" || fail "slurmctld did not start"
started slurmctld "scontrol ping > /dev/null 2>&1"
slurmd -f "$SLURM_CONF" -N localhost || fail "slurmd did not start"
started slurmd '[ "$(sinfo -h -n localhost -o %t)" = idle ]'
say "slurmctld ($(pid_of slurmctld)) on port $ctld_port, slurmd ($(pid_of slurmd)) on port $slurmd_port"

# Tasks 1, 3 and 5: the task's place in the array is its shard, 1/3 to 3/3.
work=(--level 0 --runs 6 --levels "$src/levels" --no-plots)
job=$(sbatch --parsable --array=1-5:2 --cpus-per-task=2 --time=5 --chdir="$out" --output="$out/task-%a.log" \
  --export=ALL,BARRICADE="$bin",REPORT="$out/report" "$src/scripts/batch-array-job" "${work[@]}") ||
  fail "sbatch refused the array"
say "submitted job $job"
if ! wait_for 120 no_jobs; then
  fail "the array has not ended after 120 s: $(squeue -h -o '%i %T %r')"
fi
states=$(scontrol show job "$job" | grep -o 'JobState=[A-Z]* \|ExitCode=[0-9:]*' | tr -d ' ' | sort | uniq -c)
[ "$(scontrol show job "$job" | grep -c 'JobState=COMPLETED .*')" -eq 3 ] &&
  [ "$(scontrol show job "$job" | grep -c 'ExitCode=0:0')" -eq 3 ] ||
  fail "expected 3 tasks COMPLETED with exit code 0:0, got: $states"

shard=0
for task in 1 3 5; do
  shard=$((shard + 1))
  grep -q "shard $shard/3) on 2 worker(s)" "$out/task-$task.log" ||
    fail "task $task did not play shard $shard/3 on its 2 CPUs"
done

"$bin" batch merge "$out"/report/shard-* --out "$out/merged" --no-plots || fail "the merge exited $?"
"$bin" batch "${work[@]}" --jobs 2 --out "$out/whole" || fail "the unsharded batch exited $?"
# The rows but their last column, the wall-clock seconds of each run.
sed 's/,[0-9.]*$//' "$out/whole/runs.csv" > "$out/whole-rows.csv"
sed 's/,[0-9.]*$//' "$out/merged/runs.csv" > "$out/merged-rows.csv"
[ "$(wc -l < "$out/whole-rows.csv")" -eq 7 ] || fail "the unsharded batch has not 6 rows"
diff "$out/whole-rows.csv" "$out/merged-rows.csv" || fail "the shards merged give other rows than the whole"
diff "$out/whole/summary.md" "$out/merged/summary.md" || fail "the shards merged give another summary"
say "3 shards of a stepped array merged equal the unsharded batch"
