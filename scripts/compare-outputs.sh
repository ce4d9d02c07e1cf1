#!/usr/bin/env bash
# Translates every lens of examples/ (and of a corpus folder, when present)
# with several option sets (each after --semi-diameter 1.0), by a reference build and by the build of the
# working tree, and compares every output file and exit status byte for byte.
#
#   scripts/compare-outputs.sh [REFERENCE_COMMIT] [CORPUS_DIR]
#
# The reference is built once from `git archive` into build/ref-<commit>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
ref=${1:-3f948e7}
corpus=${2:-$root/../shared/corpus}
export SOURCE_DATE_EPOCH=1700000000
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_DIR=${CCACHE_DIR:-/work/.ccache}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)

build() {  # source dir, build dir
  cmake -S "$1" -B "$2" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DSEQ2INR_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$2" --target seq2inr -j2 >/dev/null
}

refsha=$(git rev-parse --short "$ref")
refsrc=$root/build/ref-$refsha/src
refbin=$root/build/ref-$refsha/build/apps/seq2inr/seq2inr
if [[ ! -x $refbin ]]; then
  rm -rf "$refsrc"; mkdir -p "$refsrc"
  git archive "$refsha" | tar -x -C "$refsrc"
  build "$refsrc" "$root/build/ref-$refsha/build"
fi
build "$root" "$root/build/compare"
newbin=$root/build/compare/apps/seq2inr/seq2inr

. "$root/scripts/option-sets.sh"

lenses=("$root"/examples/*.seq)
[[ -d $corpus ]] && lenses+=("$corpus"/*.seq)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 runs=0
for lens in "${lenses[@]}"; do
  for opts in "${optionsets[@]}"; do
    for side in ref new; do
      bin=$refbin; [[ $side == new ]] && bin=$newbin
      # Both sides run in the same folder, so that paths in messages agree.
      dir=$work/run; rm -rf "$dir" "$work/$side"; mkdir -p "$dir"
      # No input: a run that asks (--prompt) meets the end of its answers.
      # shellcheck disable=SC2086
      # A fixed default semidiameter on both sides: the reference has no estimate by default.
      (cd "$dir" && "$bin" -q --semi-diameter 1.0 $opts -o "$dir/out.inr" "$lens" </dev/null >stdout 2>stderr; echo $? >status) || true
      mv "$dir" "$work/$side"
    done
    runs=$((runs + 1))
    if ! diff -r "$work/ref" "$work/new" >"$work/diff"; then
      failures=$((failures + 1))
      echo "DIFFERS: $(basename "$lens") [$opts]"
      head -20 "$work/diff"
    fi
  done
done
echo "$runs runs, $failures differ"
((failures == 0))
