#!/usr/bin/env bash
# Cold start of the windowed game under Xvfb: time from launch to the first presented frame
# (median, p95 and the median of each phase) and peak resident memory over two seconds of
# play, each game started RUNS times on a fresh data folder. With several games, their runs
# are interleaved (A B A B ...) so a change in the machine's load hits them alike.
# usage: run_startup.sh RUNS GAME [GAME...]     (GAME: path to a dribblon executable)
set -euo pipefail
runs="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for ((i = 0; i < runs; i++)); do
  for g in $(seq 1 $#); do
    game="${!g}"
    xvfb-run -a -s "-screen 0 540x960x24" /usr/bin/time -f "maxrss_kb %M" \
      "$game" --data-dir "$work/data-$g-$i" --perf --frames 120 2>>"$work/log-$g" >/dev/null
  done
done

for g in $(seq 1 $#); do
  echo "${!g}:"
  # perf: ...; first frame after 0.452 s (data 0.010, systems 0.031, ...); peak RSS 188 MB
  awk '
    /first frame after/ {
      line = $0
      sub(/.*first frame after /, "", line)
      total[++n] = line + 0
      k = 0
      if (line ~ /\(/) { sub(/^[^(]*\(/, "", line); sub(/\).*/, "", line); k = split(line, parts, ", ") }
      for (j = 1; j <= k; j++) {
        m = split(parts[j], f, " "); name = f[1]; for (q = 2; q < m; q++) name = name " " f[q]
        if (!(name in seen)) { seen[name] = 1; order[++phases] = name }
        value[name, n] = f[m] + 0
      }
    }
    /^maxrss_kb/ { rss[++r] = $2 / 1024 }
    function sorted(a, cnt,   i, j, t) {
      for (i = 2; i <= cnt; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    }
    function pick(a, cnt, p) { return a[int((cnt - 1) * p + 0.5) + 1] }
    END {
      if (n == 0) { print "  no perf line (did the window open?)"; exit 1 }
      sorted(total, n)
      printf "  first frame: median %.3f s, p95 %.3f s over %d runs\n", pick(total, n, 0.5), pick(total, n, 0.95), n
      if (phases) printf "  phases (median s):"
      for (p = 1; p <= phases; p++) {
        delete v; for (i = 1; i <= n; i++) v[i] = value[order[p], i]
        sorted(v, n); printf " %s %.3f%s", order[p], pick(v, n, 0.5), p < phases ? "," : "\n"
      }
      sorted(rss, r)
      printf "  peak RSS: median %.1f MB, max %.1f MB\n", pick(rss, r, 0.5), rss[r]
    }' "$work/log-$g"
done
