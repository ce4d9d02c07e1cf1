#!/usr/bin/env bash
# The Windows build under Wine: the engine's test suite, the plug-in's
# exports and imports, and seq2inr.exe against the Linux program on every
# example lens (and corpus lens) with the option sets of compare-outputs.sh:
# the INR files must be the Linux ones with CR LF line ends, byte for byte.
#
#   scripts/windows-tests.sh LINUX_SEQ2INR [CORPUS_DIR]
set -euo pipefail
# The plug-in's wizard needs a display, and Wine's desktop must have it from
# the first Wine process on: the whole run gets one.
if [[ -z ${DISPLAY:-} ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
cd "$(dirname "$0")/.."
root=$PWD
linux_bin=$(realpath "$1")
corpus=${2:-$root/../shared/corpus}
start=$SECONDS
jobs=$(nproc 2>/dev/null || echo 2)
build=$root/build/windows-tests

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
exe=$build/apps/seq2inr/seq2inr.exe
dll=$build/src/seq2inr_plugin.dll

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The plug-in exports Conversion and nothing else; the programs need no
# DLL beyond those every Windows has.
exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | tail -n +2 |
  sed -E 's/.*\] //' | sed '/^$/d')
[[ $exports == "Conversion" ]] || fail "plug-in exports: $exports"
system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|msvcrt)\.dll$'
for binary in "$exe" "$dll" "$build/src/win32/seq2inr-wizard.exe"; do
  while read -r name; do
    # Letter case is not part of a DLL's name on Windows (the import tables mix both).
    [[ ${name,,} =~ ${system_dlls,,} ]] || fail "$(basename "$binary") needs $name"
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -u)
done

# The zip holds what the README lists and nothing a Windows host does not
# need (no import library).
(cd "$build" && cpack -G ZIP >/dev/null)
zips=("$build"/seq2inr-*-win64.zip)
zipped=$(cmake -E tar tf "${zips[0]}" | sed 's|^[^/]*/||; /^$/d; /\/$/d' | sort | paste -sd' ')
helps=$(cd "$root" && ls help/Task/* | sort | paste -sd' ')
expected=$(printf '%s\n' LICENSE-glasses-CC0.txt LICENSE.txt README.md glasses.tsv include/seq2inr/Conversion.h \
  seq2inr-wizard.exe seq2inr.exe seq2inr_plugin.dll $helps | sort | paste -sd' ')
[[ $zipped == "$expected" ]] || fail "the zip holds: $zipped"

# One Wine prefix per run, and one wine server kept for all the runs.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

# A test that fails is run once more on its own, and both runs are shown: a
# second failure fails the run, a pass is reported as a failure under Wine
# that did not repeat. A suite that ends without naming a failed test (it
# crashed, or ran out of time) names the test it was in, and is run once
# more whole under the same rule.
# The tests the suite skipped, with their reasons, one "Suite.Test<TAB>reason"
# a line, for ./run tests to name in its closing line.
suite_log=$build/suite.log skipped=$build/skipped.tsv
rm -f "$skipped" "$build/tests/suite.xml"
# The whole log is kept; what is shown is what --gtest_brief shows, and the
# skipped tests' reasons.
run_suite() {  # log file, then gtest options
  local log=$1 status
  shift
  (cd "$build/tests" && timeout 600 wine ./seq2inr_tests.exe "$@") >"$log" 2>&1 &
  local pid=$!
  tail -n +1 --pid=$pid -f "$log" 2>/dev/null | sed -u 's/\r$//' |
    grep --line-buffered -vE '^\[ (RUN|      OK) |^\[----------\] |^\[==========\] Running|^$'
  wait $pid && status=0 || status=$?
  return $status
}
# The test that was running when the suite ended, if one was.
unfinished() {
  awk '{ sub(/\r$/, "") } /^\[ RUN      \] / { test = $4 } /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / { test = "" } END { print test }' "$1"
}
status=0
run_suite "$suite_log" --gtest_output=xml:suite.xml || status=$?
if ((status != 0)); then
  failed=$(sed -nE 's/^\[  FAILED  \] ([A-Za-z0-9_/]+\.[A-Za-z0-9_/]+).*/\1/p' "$suite_log" | sort -u | paste -sd:)
  if [[ -z $failed ]]; then
    inside=$(unfinished "$suite_log")
    echo "the test suite under Wine ended with status $status${inside:+ in $inside}; run once more"
    if run_suite "$build/suite-again.log" --gtest_output=xml:suite.xml; then
      echo "NOT REPEATED under Wine (passed when run again): the suite's end${inside:+ in $inside}"
    else
      fail "the test suite under Wine (status $status${inside:+ in $inside}, then again)"
    fi
  elif run_suite "$build/suite-again.log" --gtest_filter="$failed"; then
    echo "NOT REPEATED under Wine (passed when run again): $failed"
  else
    fail "the test suite under Wine: $failed"
  fi
fi

if [[ -f $build/tests/suite.xml ]]; then
  awk '
    function attribute(name) { return match($0, " " name "=\"[^\"]*\"") ? substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 4) : "" }
    /<testcase / { test = attribute("result") == "skipped" ? attribute("classname") "." attribute("name") : ""; next }
    test != "" && /<skipped / {
      why = attribute("message"); sub(/^[^&]*&#x0A;/, "", why); gsub(/&#x0A;/, " ", why)
      gsub(/&quot;/, "\"", why); gsub(/&apos;/, "'"'"'", why); gsub(/&lt;/, "<", why); gsub(/&gt;/, ">", why); gsub(/&amp;/, "\\&", why)
      print test "\t" why; test = ""
    }' "$build/tests/suite.xml" >"$skipped"
fi

# The wizard of command 0, driven by a host program of ours through window
# messages: it needs a display.
# Wine says there that it cannot read the volume serial of Z: (the root
# folder, whose device it may not open); files are then told apart by their
# file index alone, which is no failure, so the line is kept out of the log.
timeout 300 wine "$build/tests/windows/seq2inr_win32_host.exe" "$dll" "$exe" "$root/examples" "$build/host-work" \
  2> >(grep -v '^wine: Read access denied for device .*Z:.*FS volume label and serial are not available' >&2) ||
  fail "the plug-in's wizard driven by a host under Wine"

. "$root/scripts/option-sets.sh"
lenses=("$root"/examples/*.seq)
[[ -d $corpus ]] && lenses+=("$corpus"/*.seq)

export SOURCE_DATE_EPOCH=1700000000
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
runs=0
# One lens with one option set on both sides; the outputs must agree.
compare() {  # lens, options
  local lens=$1 opts=$2 side dir
  for side in linux windows; do
    # Both sides run in one folder with the same paths (Wine's drive Z: is
    # the root), so that paths in headers and messages agree.
    dir=$work/run; rm -rf "$dir" "${work:?}/$side"; mkdir -p "$dir"
    if [[ $side == linux ]]; then
      # shellcheck disable=SC2086
      (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 "$linux_bin" -q $opts -o "$dir/out.inr" "$lens" </dev/null \
        >stdout 2>stderr; echo $? >status) || true
      # What a text-mode write gives on Windows.
      find "$dir" -type f ! -name status -exec perl -pi -e 's/\n/\r\n/g' {} +
    else
      # shellcheck disable=SC2086
      (cd "$dir" && wine "$exe" -q $opts -o "$dir/out.inr" "$lens" </dev/null >stdout 2>stderr; echo $? >status) || true
    fi
    mv "$dir" "$work/$side"
  done
  runs=$((runs + 1))
  if ! diff -r "$work/linux" "$work/windows" >"$work/diff"; then
    fail "$(basename "$lens") [$opts]"
    head -20 "$work/diff" | cat -A | cut -c1-200
  fi
}
for lens in "${lenses[@]}"; do
  for opts in "${optionsets[@]}"; do compare "$lens" "$opts"; done
done

# Tilts whose sines and cosines the two systems' C libraries give apart
# unless the angle is brought near 0 first: right angles, far turns and a
# few thousand random angles, three on each surface, the fold of each
# fourth surface a bend.
perl -e '
  my @fixed = (0, 90, 180, 270, 360, 1e6, 3e14, 1e308, -90, -180, 45, -45, 135, 225, 315, 1e15, -1e308);
  srand(27);
  my @angles = @fixed;
  for (1 .. 3000) {
    my $r = rand();
    push @angles, $r < 0.5 ? (rand(720) - 360) : $r < 0.8 ? (rand(2e6) - 1e6) : (rand() < 0.5 ? -1 : 1) * 10 ** rand(300);
  }
  print "SO 0 1E10\n";
  for (my $i = 0; $i < @angles; $i += 3) {
    printf "S 0 1\n  CIR 1\n  ADE %.17g\n  BDE %.17g\n  CDE %.17g\n  %s\n", $angles[$i], $angles[$i + 1] // 0,
      $angles[$i + 2] // 0, ($i / 3) % 4 == 3 ? "BEN" : "DAR";
  }
  print "SI 0 0\n  CIR 1\nGO\n";
' >"$work/angles.seq"
compare "$work/angles.seq" "--no-edges"
compare "$work/angles.seq" "--annotate"
echo "Windows: $runs translations compared with the Linux program"
echo "Windows part took $((SECONDS - start)) s"
((failures == 0))
