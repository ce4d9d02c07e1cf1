#!/usr/bin/env bash
# Checks that every folder of src/ and apps/ includes only itself and the
# folders below it. Order, lowest first; folders on one line are peers that
# do not include each other. gui and win32, the Qt and Windows back ends, sit
# above the front ends' shared rules; the programs sit on top, and the
# command-line program includes no window toolkit.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(
  "text"
  "platform"
  "lens"
  "seqread"
  "materials geometry"
  "optics"
  "inrwrite"
  "inrread"
  "prescan prepare"
  "entry"
  "frontend"
  "gui win32"
  "apps/seq2inr apps/seq2inr-wizard"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done
status=0
for folder in "${!rank[@]}"; do
  dir=$folder
  [[ $folder == apps/* ]] || dir=src/$folder
  [[ -d $dir ]] || continue
  while IFS=: read -r file _ line; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    [[ -n ${rank[$target]+x} ]] || { echo "$file includes $target/, a folder of no layer"; status=1; continue; }
    if [[ $target != "$folder" ]] && ((rank[$target] >= rank[$folder])); then
      echo "$file includes $target/"
      status=1
    fi
    if [[ $folder == apps/seq2inr && ($target == gui || $target == win32) ]]; then
      echo "$file includes $target/: the command line has no window toolkit"
      status=1
    fi
  done < <(grep -n '#include "[a-zA-Z0-9_-]*/' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
done
# Every folder of src/ has its place in the order.
for dir in src/*/; do
  folder=$(basename "$dir")
  [[ -n ${rank[$folder]+x} ]] || { echo "src/$folder/ has no layer"; status=1; }
done
exit $status
