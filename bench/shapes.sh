#!/usr/bin/env bash
# Input shapes that grow a run's cost, each at three sizes through the
# program: the time at each size, its ratio to the size before (linear: about
# the ratio of the sizes), and its ratio to a yardstick of the same size.
#   bench/shapes.sh SEQ2INR_BINARY [SHAPE ...]
# Shapes: model info private semicolons fields estimate rim batch (default: all).
set -euo pipefail
bin=$1
shift
shapes=("$@")
[[ ${#shapes[@]} -gt 0 ]] || shapes=(model info private semicolons fields estimate rim batch)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0
fixed=(--semi-diameter 1.0)

best() {  # fastest of three runs, in seconds
  local b=
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    b=$(awk -v s="$start" -v e="$end" -v b="$b" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$b"
}

peak() {  # peak memory of one run, in MiB
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
  awk '{ m = $1 } END { printf "%.0f", m / 1024 }' "$work/peak"
}

# One line a size: the shape's time, its growth from the size before, and
# its ratio to the yardstick's time.
row() {  # label size time yardstick-time previous-size previous-time
  awk -v l="$1" -v n="$2" -v t="$3" -v y="$4" -v pn="$5" -v pt="$6" 'BEGIN {
    g = (pt > 0 ? sprintf("%.1f for %.0f times the size", t / pt, n / pn) : "-")
    printf "  %-34s %8d: %7.3f s  growth %-26s against the yardstick %.2f\n", l, n, t, g, (y > 0 ? t / y : 0)
  }'
}

# A chain of singlets; GLASS is awk code giving element i's glass.
singlets() {  # elements glass-expression [fields]
  awk -v n="$1" -v f="${3:-0 5 10}" "BEGIN {
    print \"RDM\nDIM M\nWL 656.3 587.6 486.1\nEPD 10\nYAN \" f \"\nSO 0 1E10\"
    for (i = 1; i <= n; i++) { g = $2; print \"S 50 4 \" g \"\n  CIR 10\nS -50 10\n  CIR 9\" }
    print \"SI 0 0\nGO\"
  }"
}

# Three sizes of a shape against a yardstick, both given as functions that
# write the lens for a size, run with the same options.
compare() {  # label "sizes" make-shape make-yardstick options...
  local label=$1 sizes=$2 shape=$3 yard=$4
  shift 4
  local pn=0 pt=0
  for n in $sizes; do
    $shape "$n" >"$work/a.seq"
    $yard "$n" >"$work/b.seq"
    local t y
    t=$(best "$bin" -q "$@" -o "$work/a.inr" "$work/a.seq")
    y=$(best "$bin" -q "$@" -o "$work/b.inr" "$work/b.seq")
    row "$label" "$n" "$t" "$y" "$pn" "$pt"
    pn=$n pt=$t
  done
}

one_glass() { singlets "$1" '"517.642"'; }
model_glasses() { singlets "$1" '(400 + i % 600) "." (100 + int(i / 600) % 900)'; }
one_private() {
  awk -v n="$1" 'BEGIN {
    print "RDM\nDIM M\nWL 587.56\nPRV\nPWL 587.56\n'"'"'G0'"'"' 1.5\nEND\nEPD 10\nYAN 0 5 10\nSO 0 1E10"
    for (i = 1; i <= n; i++) print "S 50 4 G0\n  CIR 10\nS -50 10\n  CIR 9"
    print "SI 0 0\nGO"
  }'
}
private_glasses() {
  awk -v n="$1" 'BEGIN {
    print "RDM\nDIM M\nWL 587.56\nPRV\nPWL 587.56"
    for (i = 1; i <= n; i++) printf "'"'"'G%d'"'"' %.6f\n", i, 1.5 + i * 1e-6
    print "END\nEPD 10\nYAN 0 5 10\nSO 0 1E10"
    for (i = 1; i <= n; i++) print "S 50 4 G" i "\n  CIR 10\nS -50 10\n  CIR 9"
    print "SI 0 0\nGO"
  }'
}
# STATEMENTS statements of four per element, all on one line or each on its own.
on_one_line() {
  awk -v n="$1" 'BEGIN {
    print "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN 0 5\nSO 0 1E10"
    for (i = 1; i <= n / 4; i++) printf "S 50 4 517.642; CIR 10; S -50 10; CIR 9; "
    print "SI 0 0\nGO"
  }'
}
on_own_lines() { on_one_line "$1" | awk '{ gsub(/; /, "\n"); print }'; }
many_fields() {
  awk -v n="$1" 'BEGIN {
    printf "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN"
    for (i = 0; i < n; i++) printf " %.6g", 10.0 * i / n
    print "\nSO 0 1E10\nS 50 4 517.642\n  CIR 10\nS -50 10\n  CIR 9\nSI 0 0\nGO"
  }'
}
one_field() { many_fields 1; }
bk7_singlets() { singlets "$1" '"N-BK7_SCHOTT"'; }
open_singlets() {  # no apertures but the stop's, so the estimate sizes every surface
  singlets "$1" '"N-BK7_SCHOTT"' | awk '!/CIR 9/'
}
vignetted_singlets() {  # the same with vignetting factors: the rim's maximum lies between samples
  open_singlets "$1" | awk '{ print } /^YAN/ { print "VUY 0.3 0.3 0.3\nVLY 0.2 0.2 0.2" }'
}

for shape in "${shapes[@]}"; do
  case $shape in
  model)
    echo "Model glasses, a different one on every element, against one model glass (translation, fixed default):"
    compare "translation" "4000 40000 400000" model_glasses one_glass "${fixed[@]}"
    ;;
  info)
    echo "Model glasses in --info, against one model glass:"
    compare "--info" "2000 20000 200000" model_glasses one_glass --info
    ;;
  private)
    echo "Private glasses, one for every element, against one private glass:"
    compare "--info" "500 5000 50000" private_glasses one_private --info
    compare "translation with the estimate" "500 5000 50000" private_glasses one_private
    ;;
  semicolons)
    echo "Statements on one line, separated by ';', against each on its own line:"
    compare "--prescan" "2000 20000 200000" on_one_line on_own_lines --prescan
    compare "translation" "2000 20000 200000" on_one_line on_own_lines "${fixed[@]}"
    ;;
  fields)
    echo "Fields, against one field (translation with the estimate):"
    pn=0 pt=0
    for n in 100 1000 10000; do
      many_fields "$n" >"$work/a.seq"
      one_field "$n" >"$work/b.seq"
      t=$(best "$bin" -q -o "$work/a.inr" "$work/a.seq")
      y=$(best "$bin" -q -o "$work/b.inr" "$work/b.seq")
      row "translation" "$n" "$t" "$y" "$pn" "$pt"
      awk -v n="$n" -v t="$t" -v y="$y" 'BEGIN { printf "  %-34s %8s  %.1f microseconds per field\n", "", "", 1e6 * (t - y) / n }'
      pn=$n pt=$t
    done
    ;;
  estimate)
    echo "The real-ray estimate against a fixed default (every surface but the stop without an aperture):"
    pn=0 pt=0
    for n in 1000 5000 50000; do
      open_singlets "$n" >"$work/a.seq"
      t=$(best "$bin" -q -o "$work/a.inr" "$work/a.seq")
      y=$(best "$bin" -q "${fixed[@]}" -o "$work/b.inr" "$work/a.seq")
      row "estimate (yardstick: fixed)" "$((2 * n + 2))" "$t" "$y" "$pn" "$pt"
      awk -v t="$t" -v y="$y" -v a="$(peak "$bin" -q -o "$work/a.inr" "$work/a.seq")" \
        -v b="$(peak "$bin" -q "${fixed[@]}" -o "$work/b.inr" "$work/a.seq")" 'BEGIN {
        printf "  %-34s %8s  the estimate adds %.0f%% of the time; peak memory %d MiB against %d MiB (+%.0f%%)\n",
          "", "", 100 * (t - y) / y, a, b, 100 * (a - b) / b }'
      pn=$((2 * n + 2)) pt=$t
    done
    ;;
  rim)
    echo "The rim's largest height refined on every surface (vignetted fields, no apertures but the stop's), against a fixed default:"
    pn=0 pt=0
    for n in 250 2500 25000; do
      vignetted_singlets "$n" >"$work/a.seq"
      t=$(best "$bin" -q -o "$work/a.inr" "$work/a.seq")
      y=$(best "$bin" -q "${fixed[@]}" -o "$work/b.inr" "$work/a.seq")
      row "estimate (yardstick: fixed)" "$((2 * n + 2))" "$t" "$y" "$pn" "$pt"
      pn=$((2 * n + 2)) pt=$t
    done
    ;;
  batch)
    echo "A folder of lenses in one call, the estimate against a fixed default:"
    pn=0 pt=0
    examples=("$here"/examples/*.seq)
    for n in 30 300 3000; do
      rm -rf "$work/lenses" && mkdir -p "$work/lenses" "$work/out"
      for ((i = 0; i < n; i++)); do cp "${examples[i % ${#examples[@]}]}" "$work/lenses/lens$i.seq"; done
      t=$(best "$bin" -q -j 1 -o "$work/out/" "$work/lenses"/*.seq)
      y=$(best "$bin" -q -j 1 "${fixed[@]}" -o "$work/out/" "$work/lenses"/*.seq)
      row "lenses, one worker" "$n" "$t" "$y" "$pn" "$pt"
      pn=$n pt=$t
    done
    ;;
  *) echo "bench/shapes.sh: no shape $shape" >&2; exit 2 ;;
  esac
done
