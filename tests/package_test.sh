#!/usr/bin/env bash
# Unpacks the Debian packages that `cpack -G DEB` made and checks what each
# holds and needs; `./run package` runs it (too slow for the test suite, as
# it needs a release build and the packages).
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(seq2inr VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")

fail() { echo "package test: $*" >&2; exit 1; }

declare -A deb
for name in seq2inr seq2inr-wizard libseq2inr-plugin; do
  files=("$build"/${name}_"$version"_*.deb)
  [[ -f ${files[0]} ]] || fail "no package $name in $build"
  deb[$name]=${files[0]}
  [[ $(dpkg-deb -f "${deb[$name]}" Package) == "$name" ]] || fail "${deb[$name]} is not $name"
  dpkg-deb -x "${deb[$name]}" "$work/$name"
  (cd "$work/$name" && find . -type f -o -type l | sed 's|^\./|/|' | sort) >"$work/$name.list"
  # Each package names its licence.
  grep -q '^License: Expat' "$work/$name/usr/share/doc/$name/copyright" || fail "$name has no copyright file"
done

has() { grep -qx -- "$2" "$work/$1.list" || fail "$1 lacks $2"; }
lacks() { ! grep -q -- "$2" "$work/$1.list" || fail "$1 holds $2"; }
has seq2inr /usr/bin/seq2inr
has seq2inr /usr/share/seq2inr/glasses.tsv
has seq2inr /usr/share/seq2inr/LICENSE-glasses-CC0.txt
has seq2inr /usr/share/man/man1/seq2inr.1.gz
has seq2inr /usr/share/bash-completion/completions/seq2inr
has seq2inr /usr/share/doc/seq2inr/LICENSE
has seq2inr /usr/share/doc/seq2inr/README.md
lacks seq2inr 'wizard\|plugin\|/help/\|/include/'
has seq2inr-wizard /usr/bin/seq2inr-wizard
has seq2inr-wizard /usr/share/applications/seq2inr-wizard.desktop
grep -q '^/usr/share/seq2inr/help/.*\.html$' "$work/seq2inr-wizard.list" || fail "seq2inr-wizard has no help pages"
lacks seq2inr-wizard 'glasses.tsv\|/bin/seq2inr$\|plugin'
grep -q '^/usr/lib/.*libseq2inr_plugin\.so' "$work/libseq2inr-plugin.list" || fail "libseq2inr-plugin has no library"
has libseq2inr-plugin /usr/include/seq2inr/Conversion.h
lacks libseq2inr-plugin '/bin/\|glasses.tsv\|/help/'
# No file is in two packages.
dupes=$(sort "$work"/*.list | uniq -d)
[[ -z $dupes ]] || fail "in two packages: $dupes"

# The command line needs no Qt; the wizard and the plug-in do, and find the
# glass table (and the plug-in its wizard's help pages) in the packages they need.
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
[[ $(depends seq2inr) != *qt* ]] || fail "seq2inr needs Qt: $(depends seq2inr)"
[[ $(depends seq2inr) == *libc6* ]] || fail "seq2inr: no library dependencies worked out"
[[ $(depends seq2inr-wizard) == *libqt6widgets6* ]] || fail "seq2inr-wizard: $(depends seq2inr-wizard)"
[[ $(depends seq2inr-wizard) == *"seq2inr (= $version)"* ]] || fail "seq2inr-wizard: $(depends seq2inr-wizard)"
[[ $(depends libseq2inr-plugin) == *libqt6widgets6* ]] || fail "libseq2inr-plugin: $(depends libseq2inr-plugin)"
[[ $(depends libseq2inr-plugin) == *"seq2inr-wizard (= $version)"* ]] || fail "libseq2inr-plugin: $(depends libseq2inr-plugin)"
[[ $(dpkg-deb -f "${deb[libseq2inr-plugin]}" Description) == *"needs the Qt 6"* ]] || fail "libseq2inr-plugin does not say it needs Qt"

# The program, unpacked, finds its glass table relative to itself.
info=$("$work/seq2inr/usr/bin/seq2inr" --info "$source/examples/cooke_triplet.seq" 2>&1)
grep -q "^Glass data: $work/seq2inr/usr/bin/../share/seq2inr/glasses.tsv" <<<"$info" ||
  grep -q "^Glass data: $work/seq2inr/usr/share/seq2inr/glasses.tsv" <<<"$info" || fail "glass table not found: $info"
echo "package test: ok (${deb[*]})"
