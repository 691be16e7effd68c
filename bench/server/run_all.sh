#!/usr/bin/env bash
# Prints every load figure of the game server, each next to the figure of the one-thread
# server it replaced, for SQLite and for PostgreSQL: new-device and repeat logins, RPCs,
# match relay latency alone and beside logins at full rate, relay at 1,000 / 2,000 / 5,000
# matches, health checks while the descriptors are exhausted, memory per idle socket.
# The server is pinned to SERVER_CPUS (default: the two idlest CPUs), the load generator to
# LOAD_CPUS (the next eight) and PostgreSQL to DB_CPUS (the next four). Takes about seven minutes.
# usage: run_all.sh BUILD_DIR     (environment: SECONDS_PER_RUN, SERVER_CPUS, LOAD_CPUS, DB_CPUS)
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
server_exe="$build/app/dribblon-server/dribblon-server"
load_exe="$build/bench/server/dribblon-server-load"
window="${SECONDS_PER_RUN:-10}"
# CPUs by how idle they were over a second, idlest first: on a shared machine the low
# numbers are where everyone else pins their work too.
idlest_cpus() {
  local a b
  a="$(grep '^cpu[0-9]' /proc/stat)"; sleep 1; b="$(grep '^cpu[0-9]' /proc/stat)"
  paste -d' ' <(echo "$a") <(echo "$b") | awk '{
    n = NF / 2; t = 0
    for (i = 2; i <= n; i++) t -= $i
    for (i = n + 2; i <= NF; i++) t += $i
    print (($(n + 5) + $(n + 6)) - ($5 + $6)) / (t > 0 ? t : 1), substr($1, 4) }' | sort -rn | awk '{print $2}'
}
mapfile -t order < <(idlest_cpus)
if [ "${#order[@]}" -ge 14 ]; then
  join_cpus() { local IFS=,; echo "$*"; }
  server_cpus="${SERVER_CPUS:-$(join_cpus "${order[@]:0:2}")}"
  load_cpus="${LOAD_CPUS:-$(join_cpus "${order[@]:2:8}")}"
  db_cpus="${DB_CPUS:-$(join_cpus "${order[@]:10:4}")}"
else
  server_cpus="${SERVER_CPUS:-0,1}"
  load_cpus="${LOAD_CPUS:-2-9}"
  db_cpus="${DB_CPUS:-10-13}"
fi
echo "server on CPUs $server_cpus, load generator on $load_cpus, PostgreSQL on $db_cpus"
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
work="$(mktemp -d)"
pid=""
pg_state="$work/postgres"
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  bash "$here/../../tests/server/postgres_fixture.sh" stop "$pg_state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME [prlimit args --] [server flags...]: sets pid, port, log
start_server() {
  local name="$1"; shift
  local limit=()
  if [ "${1:-}" = "--nofile" ]; then limit=(prlimit "--nofile=$2:$2"); shift 3; fi
  rm -rf "$work/$name"; mkdir -p "$work/$name"
  log="$work/$name/log"
  DRIBBLON_TOKEN_SECRET=bench-secret-0123456789abcdef0123456789 \
    taskset -c "$server_cpus" "${limit[@]}" "$server_exe" --address 127.0.0.1 --port 0 --data-dir "$work/$name" \
    --match-seconds 600 --starting-seconds 1 --lobby-bot-seconds 0 --tick-rate 10 "$@" > "$work/$name/out" 2> "$log" &
  pid=$!
  port=""
  for _ in $(seq 1 200); do
    port="$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/$name/out")"
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "server $name did not start:"; cat "$log"; exit 1
}
stop_server() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }
# A failed run prints its reason and leaves its figures empty; the other runs go on.
load() { taskset -c "$load_cpus" "$load_exe" --port "$port" --server-pid "$pid" --seconds "$window" "$@" || echo "{}"; }
# field JSON NAME: the first number under NAME in a report line; nested JSON OBJECT NAME: inside OBJECT
field() { grep -o "\"$2\":[-0-9.e+]*" <<< "$1" | head -1 | cut -d: -f2; }
nested() { field "$(grep -o "\"$2\":{[^}]*}" <<< "$1")" "$3"; }
# windows JSON NAME: a list of numbers under NAME, each to one decimal
windows() { grep -o "\"$2\":\[[^]]*\]" <<< "$1" | head -1 | sed 's/.*\[//; s/\]//' | tr ',' '\n' | xargs -r printf '%.1f ' | sed 's/ $//'; }
summary=()
row() { summary+=("$(printf '%-52s %-22s %s' "$1" "$2" "$3")"); }
r0() { if [ -n "$1" ]; then printf '%.0f' "$1"; else printf 'failed'; fi; }
r1() { if [ -n "$1" ]; then printf '%.1f' "$1"; else printf 'failed'; fi; }

run_backend() { # NAME [server flags...]
  local name="$1"; shift
  start_server "$name" "$@"
  local new many repeat rpc event
  new="$(load --mode logins --http-workers 256 --threads 6)"; echo "$name $new"
  # Each client waits for its answer: 256 of them cap the rate at 256 per flush-and-answer time.
  many="$(load --mode logins --http-workers 1024 --threads 6)"; echo "$name $many"
  repeat="$(load --mode logins --repeat 1 --http-workers 64 --threads 6)"; echo "$name $repeat"
  rpc="$(load --mode rpc --http-workers 64 --threads 6)"; echo "$name $rpc"
  event="$(load --mode rpc --rpc get_active_event --http-workers 64 --threads 6)"; echo "$name $event"
  stop_server
  start_server "$name-beside" "$@"
  local beside
  beside="$(load --mode relay --matches 50 --login-workers 64 --threads 4)"; echo "$name $beside"
  stop_server
  row "new-device logins/s ($name, durable before reply)" "1,300-4,300" "$(r0 "$(field "$new" per_second)")"
  row "new-device logins/s ($name, 1,024 clients)" "-" "$(r0 "$(field "$many" per_second)")"
  row "repeat logins/s ($name)" "~8,000" "$(r0 "$(field "$repeat" per_second)")"
  row "RPCs/s ($name, get_my_fashion_point, store read)" "~22,000" "$(r0 "$(field "$rpc" per_second)")"
  row "RPCs/s ($name, get_active_event, no store)" "~22,000" "$(r0 "$(field "$event" per_second)")"
  row "50 matches p99 relay ms, idle ($name)" "104" \
    "$(r1 "$(nested "$beside" with_logins idle_latency_ms_p99)") (windows $(windows "$beside" idle_latency_ms_p99_windows))"
  row "50 matches p99 relay ms, beside 64 logins ($name)" "146" \
    "$(r1 "$(nested "$beside" with_logins latency_ms_p99)") ($(r1 "$(nested "$beside" with_logins p99_change_percent)") %, windows $(windows "$beside" latency_ms_p99_windows), logins/s $(r0 "$(nested "$beside" with_logins logins_per_second)"))"
}

run_backend sqlite

if DURABLE=1 bash "$here/../../tests/server/postgres_fixture.sh" start "$pg_state" && [ -f "$pg_state" ]; then
  for p in $(pgrep -f "postgres -D $(cat "$pg_state.dir")/data" || true); do taskset -a -p -c "$db_cpus" "$p" >/dev/null 2>&1 || true; done
  url="$(cat "$pg_state")"
  psql "$url" -qc "CREATE DATABASE bench" >/dev/null
  export DRIBBLON_DATABASE="${url%/postgres}/bench"
  run_backend postgresql
  unset DRIBBLON_DATABASE
else
  row "postgresql" "-" "not measured: $(cat "$pg_state.error" 2>/dev/null)"
fi

for n in 1000 2000 5000; do
  start_server "relay-$n"
  out="$(load --mode relay --matches "$n" --threads 6 --http-workers 32)"; echo "$out"
  stop_server
  today=$([ "$n" = 1000 ] && echo "101 (35 % of a core)" || { [ "$n" = 2000 ] && echo "110 (84 %)" || echo "-"; })
  row "$n matches at 10 Hz: p99 / p50 relay ms (server CPU)" "$today" \
    "$(r1 "$(field "$out" latency_ms_p99)") / $(r1 "$(field "$out" latency_ms_p50)") ($(r0 "$(field "$out" server_cpu_percent)") % of a core, $(r0 "$(field "$out" server_system_cpu_percent)") % in the kernel, busiest thread $(r0 "$(field "$out" server_busiest_thread_percent)") %)"
done

start_server exhaust --nofile 1024 -- --max-connections 100000
out="$(load --mode exhaust --sockets 1500 --threads 4 --server-log "$log")"; echo "$out"
stop_server
row "descriptors exhausted: health check max ms" "times out" "$(r1 "$(field "$out" health_ms_max)") (p99 $(r1 "$(field "$out" health_ms_p99)"), failures $(field "$out" health_failures))"
row "descriptors exhausted: log growth, server CPU" "284 MB/10 s, 99.5 %" "$(field "$out" log_growth_bytes) bytes, $(r1 "$(field "$out" server_cpu_percent)") %"

start_server idle
out="$(load --mode idle --sockets 18000 --threads 4)"; echo "$out"
stop_server
row "memory per idle authenticated socket (KB)" "7.4" "$(r1 "$(field "$out" kb_per_socket)")"

echo
printf '%-52s %-22s %s\n' "figure" "today (one thread)" "now"
printf '%s\n' "${summary[@]}"
