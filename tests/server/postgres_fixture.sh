#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL for the storage tests: initdb in a temporary folder,
# pg_ctl on a free loopback port (as the `postgres` user when run as root: the server refuses
# to run as root), password authentication. `start` writes the admin URL to STATE (mode
# 0600); when the server cannot start it writes the reason to STATE.error instead, and the
# tests that need it fail with that reason.
# With DURABLE=1 (benchmarks) PostgreSQL keeps its usual fsync; tests skip the flushes.
# usage: postgres_fixture.sh start|stop STATE
set -uo pipefail
action="$1"
state="$2"
flush="-c fsync=off -c full_page_writes=off"
[ "${DURABLE:-0}" = 1 ] && flush=""
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"

stop() {
  [ -f "$state.dir" ] || return 0
  local dir
  dir="$(cat "$state.dir")"
  if [ -d "$dir/data" ]; then
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
    else "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1; fi
  fi
  rm -rf "$dir"
  rm -f "$state" "$state.dir"
}

fail() {
  echo "$1" | tee "$state.error" >&2
  exit 0 # the tests report it
}

case "$action" in
stop)
  stop
  ;;
start)
  stop
  rm -f "$state.error"
  [ -x "$bin/initdb" ] || fail "PostgreSQL is not installed (no initdb under /usr/lib/postgresql/*/bin; install the postgresql package)"
  dir="$(mktemp -d /tmp/dribblon-pg.XXXXXX)"
  echo "$dir" > "$state.dir"
  as=()
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || fail "running as root, but there is no postgres user to run PostgreSQL as"
    chown postgres: "$dir"
    as=(runuser -u postgres --)
  fi
  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  (umask 077; printf '%s\n' "$password" > "$dir/password")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/password"
  if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U dribblon --pwfile="$dir/password" -A scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1; then
    fail "initdb failed: $(tail -5 "$dir/initdb.log")"
  fi
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    if "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='$dir' $flush -c max_connections=200" \
        start > /dev/null 2>&1; then
      (umask 077; echo "postgresql://dribblon:$password@127.0.0.1:$port/postgres" > "$state")
      exit 0
    fi
  done
  fail "pg_ctl could not start PostgreSQL: $(tail -5 "$dir/server.log" 2>/dev/null)"
  ;;
*)
  echo "usage: $0 start|stop STATE" >&2
  exit 2
  ;;
esac
