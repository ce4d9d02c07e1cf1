#!/usr/bin/env bash
# One call for a folder of lenses against one call per lens.
#   bench/batch.sh SEQ2INR_BINARY [COUNT]
set -euo pipefail
bin=$1 count=${2:-1000}
export SOURCE_DATE_EPOCH=0  # equal header dates, so the two ways can be compared
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lenses" "$work/one" "$work/each"
examples=("$here"/examples/*.seq)
for ((i = 0; i < count; i++)); do
  cp "${examples[i % ${#examples[@]}]}" "$work/lenses/lens$i.seq"
done

now() { date +%s.%N; }
start=$(now)
"$bin" -q -o "$work/one/" "$work"/lenses/*.seq 2>/dev/null || true
middle=$(now)
for f in "$work"/lenses/*.seq; do
  "$bin" -q -o "$work/each/$(basename "${f%.seq}").inr" "$f" 2>/dev/null || true
done
end=$(now)
if ! diff -r "$work/one" "$work/each" >/dev/null; then
  echo "batch.sh: the two ways wrote different files" >&2
  exit 1
fi
awk -v a="$start" -v b="$middle" -v c="$end" -v n="$count" 'BEGIN {
  one = b - a; each = c - b
  printf "%d lenses: one call %.2f s, one call per lens %.2f s, %.1f times as fast\n", n, one, each, each / one
}'
