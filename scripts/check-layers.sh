#!/usr/bin/env bash
# Checks that every folder of src/ includes only itself and the folders below
# it. Order, lowest first; folders on one line are peers that do not include
# each other. gui and win32, the Qt and Windows back ends, sit with the
# programs above entry.
set -euo pipefail
cd "$(dirname "$0")/../src"
layers=(
  "text"
  "platform"
  "lens"
  "seqread"
  "materials elements"
  "optics"
  "inrwrite"
  "wizard"
  "entry"
  "gui win32"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done
status=0
for folder in "${!rank[@]}"; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file _ line; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    [[ -n ${rank[$target]+x} ]] || continue
    if [[ $target != "$folder" ]] && ((rank[$target] >= rank[$folder])); then
      echo "$file includes $target/"
      status=1
    fi
  done < <(grep -n '#include "[a-z]*/' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done
exit $status
