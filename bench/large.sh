#!/usr/bin/env bash
# Large lenses through the program: time against a plain copy of the INR
# file written, and the peak memory of the process.
#   bench/large.sh SEQ2INR_BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0

# A chain of singlets, every tenth element decentred and tilted.
lens() {
  awk -v n="$1" 'BEGIN {
    print "RDM\nDIM M\nWL 656.3 587.6 486.1\nEPD 10\nYAN 0 5 10\nSO 0 1E10"
    for (i = 1; i < n; i++) {
      if (i % 2) print "S 50 4 N-BK7_SCHOTT\n  CIR 10"
      else { print "S -50 10\n  CIR 9"; if (i % 20 == 0) print "  YDE 0.5\n  ADE 1" }
    }
    print "SI 0 0\n  CIR 10\nGO"
  }'
}

best() {  # fastest of five runs, in seconds
  local b=
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    b=$(awk -v s="$start" -v e="$end" -v b="$b" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$b"
}

# The installation's catalog lists the glass, as a user's would.
mkdir "$work/catalogs"
printf 'N-BK7 1.5168 64.17\nN-SF6 1.8052 25.36\n' >"$work/catalogs/Schott.cat"
# The default options, and the plain translation with a fixed default
# semidiameter (no aperture is sized to the rays).
for n in 10000 100000; do
  lens "$n" >"$work/lens.seq"
  for fixed in "" "--semi-diameter 1.0"; do
    # shellcheck disable=SC2206
    run=("$bin" -q --catalog-dir "$work/catalogs" $fixed -o "$work/lens.inr" "$work/lens.seq")
    "${run[@]}"
    size=$(stat -c %s "$work/lens.inr")
    translate=$(best "${run[@]}")
    copy=$(best cp "$work/lens.inr" "$work/copy.inr")
    /usr/bin/time -f %M -o "$work/peak" "${run[@]}" >/dev/null 2>&1
    peak=$(tail -1 "$work/peak")
    awk -v n="$n" -v f="${fixed:-default options}" -v s="$size" -v t="$translate" -v c="$copy" -v p="$peak" 'BEGIN {
      printf "%d surfaces, %s: INR file %.1f MB, translation %.3f s, copy %.3f s (%.1f times), peak memory %.0f MB\n",
        n, f, s / 1e6, t, c, (c > 0 ? t / c : 0), p / 1024
    }'
  done
done
