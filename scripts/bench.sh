#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs mirx_bench and mirx_drag_bench the way their figures are compared: pinned to one core,
# each benchmark repeated (11 times by default) with the repetitions of all benchmarks of a
# program interleaved in random order, then prints per benchmark the median and the spread
# (lowest and highest repetition) of its time and of its ratio counter.
#
#   scripts/bench.sh [options] [label=]bindir ...
#     bindir     a directory holding mirx_bench and mirx_drag_bench (default build/default/bench);
#                several are run one after another, each under its label, for a before/after
#     --core N   the core to pin to (default: the last one)
#     --reps N   repetitions per benchmark (default 11, at least 11 for reported figures)
#     --filter R only the benchmarks matching the regular expression R
#     --only P   only program P (mirx_bench, mirx_drag_bench, mirx_drag_bench@2 or any other
#                benchmark program of the directory); P@F runs P with --form-scale=F
#
# mirx_drag_bench@2 is mirx_drag_bench once more with the demo's window at device pixel ratio 2
# (its own process, as Qt reads its scale factor once).
# The raw results, every repetition, go to build/bench-results/<label>-<program>.json.
set -euo pipefail
cd "$(dirname "$0")/.."

core=$(($(nproc) - 1))
reps=11
filter=.
programs=(mirx_bench mirx_drag_bench mirx_drag_bench@2)
dirs=()
while (($#)); do
  case "$1" in
    --core) core="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --only) programs=("$2"); shift 2 ;;
    -h | --help) sed -n '3,20p' "$0"; exit 0 ;;
    *) dirs+=("$1"); shift ;;
  esac
done
((${#dirs[@]})) || dirs=(build/default/bench)

out=build/bench-results
mkdir -p "$out"
results=()
for entry in "${dirs[@]}"; do
  if [[ "$entry" == *=* ]]; then
    label="${entry%%=*}"
    dir="${entry#*=}"
  else
    label="$(basename "$(dirname "$entry")")"
    dir="$entry"
  fi
  for program in "${programs[@]}"; do
    binary="${program%@*}"
    extra=()
    [[ "$program" == *@* ]] && extra=(--form-scale="${program#*@}")
    [[ -x "$dir/$binary" ]] || { echo "no $dir/$binary" >&2; exit 1; }
    json="$out/$label-$program.json"
    echo "== $label: $program on core $core, $reps interleaved repetitions" >&2
    taskset -c "$core" "$dir/$binary" "${extra[@]}" --benchmark_filter="$filter" \
      --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_out="$json" --benchmark_out_format=json >/dev/null
    results+=("$label" "$json")
  done
done

python3 - "${results[@]}" <<'EOF'
import json, statistics, sys

args = sys.argv[1:]
print(f"{'build':<10} {'benchmark':<44} {'median':>10} {'min..max':>21} "
      f"{'ratio':>6} {'min..max':>13}")
for label, path in zip(args[::2], args[1::2]):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    for name, rs in sorted(runs.items()):
        unit = rs[0]["time_unit"]
        times = sorted(r["real_time"] for r in rs)
        line = (f"{label:<10} {name:<44} {statistics.median(times):>8.3f}{unit:>2} "
                f"{times[0]:>9.3f}..{times[-1]:<9.3f} ")
        ratios = sorted(r["ratio"] for r in rs if "ratio" in r)
        if ratios:
            line += f"{statistics.median(ratios):>6.3f} {ratios[0]:>6.3f}..{ratios[-1]:<6.3f}"
        print(line + f"  (n={len(rs)})")
EOF
