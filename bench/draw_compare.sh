#!/usr/bin/env bash
# Runs bench_draw_scene and bench_draw_baseline side by side on a private Xvfb (opengl and
# software window renderers) and on the offscreen target, several times each, and prints the
# medians and our/baseline ratios: frame cost (wall and whole-process CPU), start to first frame,
# peak memory. Each baseline run replays the frame its scene run recorded: the same SDL calls on
# the same textures (headless, the pixels of both are compared).
#
#   bench/draw_compare.sh BUILD_DIR [RUNS]     (a RelWithDebInfo or Release build)
set -euo pipefail
build=${1:?usage: draw_compare.sh BUILD_DIR [RUNS]}
runs=${2:-5}
scene=$build/bench/bench_draw_scene
base=$build/bench/bench_draw_baseline
tmp=$(mktemp -d)
xvfb_pid=

cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3 once it takes clients.
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp -noreset > "$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$tmp/display")"

# One value of a counter (or the time) of one benchmark from Google Benchmark's JSON output.
field() { # file benchmark key
  python3 - "$@" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for b in data["benchmarks"]:
    if b["name"] == sys.argv[2]:
        v = b["real_time"] if sys.argv[3] == "time" else b[sys.argv[3]]
        print(v)
        break
PY
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

run_pair() { # label target driver
  local label=$1 target=$2 driver=$3 env=()
  if [ "$target" = window ]; then env=(env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy)
  else env=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy); fi
  local args=(--target="$target" --benchmark_min_time=1 --benchmark_format=json)
  [ -n "$driver" ] && args+=(--driver="$driver")
  local ours_t=() ours_d=() ours_c=() ours_f=() ours_m=() base_t=() base_c=() base_f=() base_m=()
  local same=yes calls=0
  for i in $(seq "$runs"); do
    "${env[@]}" "$scene" "${args[@]}" --record="$tmp/frame$i" > "$tmp/s$i.json" 2>/dev/null
    "${env[@]}" "$base" "${args[@]}" --replay="$tmp/frame$i" > "$tmp/b$i.json" 2>/dev/null
    ours_t+=("$(field "$tmp/s$i.json" BM_SceneFrame time)")
    ours_d+=("$(field "$tmp/s$i.json" BM_SceneDraw time)")
    ours_c+=("$(field "$tmp/s$i.json" BM_SceneDraw process_cpu_ms)")
    ours_f+=("$(field "$tmp/s$i.json" BM_SceneFrame first_frame_ms)")
    ours_m+=("$(field "$tmp/s$i.json" BM_SceneDraw peak_rss_mb)")
    base_t+=("$(field "$tmp/b$i.json" BM_BaselineDraw time)")
    base_c+=("$(field "$tmp/b$i.json" BM_BaselineDraw process_cpu_ms)")
    base_f+=("$(field "$tmp/b$i.json" BM_BaselineDraw first_frame_ms)")
    base_m+=("$(field "$tmp/b$i.json" BM_BaselineDraw peak_rss_mb)")
    calls=$(field "$tmp/s$i.json" BM_SceneDraw calls)
    if [ "$target" = headless ] && [ "$(field "$tmp/s$i.json" BM_SceneDraw frame_hash)" != \
         "$(field "$tmp/b$i.json" BM_BaselineDraw frame_hash)" ]; then same=no; fi
  done
  local ot od oc of om bt bc bf bm
  ot=$(printf '%s\n' "${ours_t[@]}" | median); od=$(printf '%s\n' "${ours_d[@]}" | median)
  oc=$(printf '%s\n' "${ours_c[@]}" | median)
  of=$(printf '%s\n' "${ours_f[@]}" | median); om=$(printf '%s\n' "${ours_m[@]}" | median)
  bt=$(printf '%s\n' "${base_t[@]}" | median); bc=$(printf '%s\n' "${base_c[@]}" | median)
  bf=$(printf '%s\n' "${base_f[@]}" | median); bm=$(printf '%s\n' "${base_m[@]}" | median)
  [ "$target" = headless ] || same="not compared"
  awk -v l="$label" -v ot="$ot" -v od="$od" -v oc="$oc" -v bt="$bt" -v bc="$bc" -v of="$of" -v bf="$bf" -v om="$om" -v bm="$bm" -v n="$calls" -v same="$same" 'BEGIN {
    printf "%-16s draw %.3f vs %.3f ms: x%.2f | cpu %.3f vs %.3f ms: x%.2f | frame %.3f ms | first frame %.0f vs %.0f ms | peak %.1f vs %.1f MB | %d calls, same pixels: %s\n",
      l, od, bt, od / bt, oc, bc, oc / bc, ot, of, bf, om, bm, n, same }'
}

echo "medians of $runs runs; ours vs bare SDL2"
run_pair "window opengl" window opengl
run_pair "window software" window software
run_pair "headless" headless ""
