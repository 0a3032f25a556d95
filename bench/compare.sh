#!/usr/bin/env bash
# Runs one benchmark program from two builds by turns and prints each figure's median, old and
# new, with new/old. Both builds should be of the same type (Release).
#   usage: bench/compare.sh OLD_BUILD_DIR NEW_BUILD_DIR PROGRAM [benchmark options...]
#   e.g.   bench/compare.sh /tmp/old build/release bench_physics --benchmark_filter=Tiled
set -euo pipefail
old=${1:?usage: compare.sh OLD_BUILD_DIR NEW_BUILD_DIR PROGRAM [options]}
new=${2:?usage: compare.sh OLD_BUILD_DIR NEW_BUILD_DIR PROGRAM [options]}
program=${3:?usage: compare.sh OLD_BUILD_DIR NEW_BUILD_DIR PROGRAM [options]}
shift 3
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT

options=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
for round in 1 2; do  # by turns, so that a busy machine weighs on both alike
  "$old/bench/$program" "${options[@]}" 2>/dev/null >>"$runs/old"
  "$new/bench/$program" "${options[@]}" 2>/dev/null >>"$runs/new"
done

# Console lines "Name_median  <time> <unit>  <cpu> <unit> ...": the time in microseconds, the
# smaller of the two rounds.
medians() {
  awk '$1 ~ /_median$/ {
         t = $2; u = $3
         if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1e6
         name = substr($1, 1, length($1) - 7)
         if (!(name in best) || t < best[name]) best[name] = t
         if (!(name in seen)) { seen[name] = 1; order[++n] = name }
       }
       END { for (i = 1; i <= n; ++i) printf "%s %.3f\n", order[i], best[order[i]] }' "$1"
}
printf '%-36s %14s %14s %9s\n' benchmark "old (us)" "new (us)" new/old
join <(medians "$runs/old" | sort) <(medians "$runs/new" | sort) |
  awk '{ printf "%-36s %14.2f %14.2f %9.3f\n", $1, $2, $3, $3 / $2 }'
