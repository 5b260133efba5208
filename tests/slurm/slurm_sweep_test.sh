#!/usr/bin/env bash
# A balance sweep on a real Slurm of one host: munged, slurmctld and slurmd of the test's own, in a
# temporary folder, with a generated key and slurm.conf. The sweep (2 points x 8 games in 4 shards, on a
# cluster whose arrays hold at most 3 tasks) is submitted with `volley balance slurm`; the merged report
# must equal the one this machine makes alone, byte for byte, and a resubmission runs only the shard
# that is not done. Exit 77 (skipped) where Slurm is not installed or does not start.
# Usage: slurm_sweep_test.sh VOLLEY
set -euo pipefail
volley=$(realpath "$1")

skip() {
    echo "skipped: $*"
    exit 77
}
for tool in munged slurmctld slurmd sbatch scontrol squeue sinfo; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (packages slurm-wlm and munge)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd runs its jobs as root here, and this is not root"

root=$(mktemp -d /tmp/volley-slurm.XXXXXX)
chmod 755 "$root"
pids=()
stop_daemons() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$root"
}
trap stop_daemons EXIT

# Two free TCP ports for the daemons.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

mkdir -p "$root/munge" "$root/state" "$root/spool" "$root/log"
chmod 700 "$root/munge"
head -c 1024 /dev/urandom > "$root/munge/key"
chmod 600 "$root/munge/key"
munged --key-file="$root/munge/key" --socket="$root/munge/socket" --pid-file="$root/munge/pid" \
    --log-file="$root/log/munged.log" --seed-file="$root/munge/seed" --force ||
    skip "munged did not start: $(tail -n 3 "$root/log/munged.log" 2>/dev/null)"
for _ in $(seq 50); do
    [ -s "$root/munge/pid" ] && break
    sleep 0.1
done
pids+=("$(cat "$root/munge/pid")")

host=$(hostname)
export SLURM_CONF="$root/slurm.conf"
cat > "$SLURM_CONF" <<CONF
ClusterName=volleytest
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$root/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
MaxArraySize=3
StateSaveLocation=$root/state
SlurmdSpoolDir=$root/spool
SlurmctldPidFile=$root/slurmctld.pid
SlurmdPidFile=$root/slurmd.pid
SlurmctldLogFile=$root/log/slurmctld.log
SlurmdLogFile=$root/log/slurmd.log
NodeName=$host CPUs=4 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -f "$SLURM_CONF" >"$root/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$root/log/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
    sleep 0.2
done
[ "$(sinfo -h -o %t 2>/dev/null)" = idle ] ||
    skip "the node did not become idle: $(tail -n 5 "$root/log/slurmctld.log" "$root/log/slurmd.log" 2>&1)"

# Waits for a job to leave the queue (at most two minutes).
wait_for_job() {
    for _ in $(seq 600); do
        [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    echo "job $1 did not end; the queue:" >&2
    squeue >&2
    return 1
}
fail() {
    echo "FAILED: $*" >&2
    for log in "$root"/cluster/report/logs/*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

sweep=(--player planner --games 8 --round-limit 20 --seed 3
       --sweep 'ItemsGenerator._bombSpawnRound=3;5' --shard-size 4)
"$volley" balance "${sweep[@]}" --jobs 4 --out "$root/local/report" 2>"$root/local.err" ||
    fail "the run on this machine: $(cat "$root/local.err")"
mkdir -p "$root/cluster"
"$volley" balance plan "${sweep[@]}" --out "$root/cluster/report" || fail "plan"

compare_reports() {
    (cd "$root/local/report" && find . -name '*.json' -o -name '*.svg' -o -name '*.html') | grep -v -e '^./plan.json$' \
        -e '^./shards/' | sort > "$root/files"
    [ "$(wc -l < "$root/files")" -ge 15 ] || fail "the report has too few files: $(cat "$root/files")"
    while read -r file; do
        cmp "$root/local/report/$file" "$root/cluster/report/$file" || fail "$file differs from this machine's"
    done < "$root/files"
}

"$volley" balance slurm "$root/cluster/report" --at-once 2 --time=5 > "$root/submitted" ||
    fail "submission: $(cat "$root/submitted")"
cat "$root/submitted"
# Shards 0-2 fill one array of at most 3 tasks, shard 3 another.
grep -q '^shards 0-2: job [0-9]*$' "$root/submitted" || fail "the first array: $(cat "$root/submitted")"
grep -q '^shards 3: job [0-9]*$' "$root/submitted" || fail "the second array: $(cat "$root/submitted")"
merge=$(sed -n 's/^merge: job \([0-9]*\)$/\1/p' "$root/submitted")
[ -n "$merge" ] || fail "no merge job: $(cat "$root/submitted")"
wait_for_job "$merge" || fail "the merge job did not end"
compare_reports
"$volley" balance status "$root/cluster/report" > "$root/status"
grep -q '^done: 4 (0-3)$' "$root/status" || fail "status: $(cat "$root/status")"
grep -q 'shard 1: 4/4 games' "$root/cluster/report"/logs/shard-*_1.log || fail "a shard's log shows no progress"

# Resubmitted: only the shard that is missing runs again, and the report comes out the same.
rm "$root/cluster/report/shards/2.json"
"$volley" balance slurm "$root/cluster/report" > "$root/resubmitted" || fail "resubmission"
cat "$root/resubmitted"
[ "$(grep -c '^shards ' "$root/resubmitted")" -eq 1 ] && grep -q '^shards 2: job ' "$root/resubmitted" ||
    fail "the resubmission ran other shards: $(cat "$root/resubmitted")"
merge=$(sed -n 's/^merge: job \([0-9]*\)$/\1/p' "$root/resubmitted")
wait_for_job "$merge" || fail "the second merge job did not end"
compare_reports
echo "the merged report equals this machine's, byte for byte"
