#!/usr/bin/env bash
# Whole-process runs of the program that the file and the level tools are judged by, each timed
# several times, with medians of wall time, CPU time (user + system) and peak memory:
#   - `levels check` of the shipped levels, and of the first 100 of them;
#   - a headless quest start (30 frames, the field grown in) with a level file of RECORDS
#     records, made by renumbering the shipped levels round and round (139 MB for 100,000), at
#     its first and at its last level; and the same start with the shipped file.
# Give a second build (BASE_DIR) to run both side by side, interleaved, and print their ratios.
#
#   bench/process_runs.sh BUILD_DIR [RUNS] [RECORDS] [BASE_DIR]
set -euo pipefail
build=${1:?usage: process_runs.sh BUILD_DIR [RUNS] [RECORDS] [BASE_DIR]}
runs=${2:-5}
records=${3:-100000}
base=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
shipped=$root/Assets/_Zendrival/Resources/LevelsData.json
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The shipped records (split at ';', the piece after the last one left out), renumbered.
awk -v n="$records" 'BEGIN { RS = ";" } NF { gsub(/^[ \t\r\n]+|[ \t\r\n]+$/, ""); r[c++] = $0 }
  END { for (i = 1; i <= n; i++) { s = r[(i - 1) % c]; sub(/"levelNumber":-?[0-9]+/, "\"levelNumber\":" i, s); print s ";" } }' \
  "$shipped" > "$tmp/big.json"
awk 'BEGIN { RS = ";" } NF && c++ < 100 { gsub(/^[ \t\r\n]+|[ \t\r\n]+$/, ""); print $0 ";" }' \
  "$shipped" > "$tmp/first100.json"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

measure() { # label args...
  local label=$1; shift
  local names=(this) dirs=("$build")
  [ -n "$base" ] && names+=(base) && dirs+=("$base")
  for n in "${names[@]}"; do : > "$tmp/t.$n"; done
  for _ in $(seq "$runs"); do
    for i in "${!names[@]}"; do
      /usr/bin/time -f "%e %U %S %M" -a -o "$tmp/t.${names[$i]}" \
        "${dirs[$i]}/tickshot" "$@" > /dev/null 2>&1 || true
    done
  done
  local line="$label:"
  for n in "${names[@]}"; do
    local wall cpu peak
    wall=$(awk '{print $1}' "$tmp/t.$n" | median)
    cpu=$(awk '{print $2 + $3}' "$tmp/t.$n" | median)
    peak=$(awk '{printf "%.0f\n", $4 / 1024}' "$tmp/t.$n" | median)
    line+=" $n wall $wall s, cpu $cpu s, peak $peak MB;"
  done
  echo "$line"
}

echo "medians of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "level file of $records records: $(($(stat -c %s "$tmp/big.json") / 1000000)) MB"
measure "levels check, shipped levels" levels check "$shipped"
measure "levels check, first 100" levels check "$tmp/first100.json"
measure "quest start, level 1 of $records" --headless --levels "$tmp/big.json" --level 1 --frames 30
measure "quest start, level $records of $records" --headless --levels "$tmp/big.json" \
  --level "$records" --frames 30
measure "quest start, shipped file" --headless --mode quest --level 1 --frames 30
