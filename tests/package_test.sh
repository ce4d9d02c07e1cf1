#!/usr/bin/env bash
# Unpacks the Debian packages that `cpack -G DEB` made and checks what each
# holds and needs, then installs them (apt-get install ./...deb), reads their
# manual pages, checks the icon and the MIME type, and removes them again;
# `./run package` runs it (too slow for the test suite, as it needs a release
# build and the packages).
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
has seq2inr-wizard /usr/share/man/man1/seq2inr-wizard.1.gz
has seq2inr-wizard /usr/share/icons/hicolor/scalable/apps/seq2inr-wizard.svg
has seq2inr-wizard /usr/share/mime/packages/seq2inr.xml
desktop=$work/seq2inr-wizard/usr/share/applications/seq2inr-wizard.desktop
grep -qx 'Icon=seq2inr-wizard' "$desktop" || fail "the desktop entry names no icon"
grep -qx 'MimeType=text/x-codev-sequence;' "$desktop" || fail "the desktop entry names no MIME type"
grep -q '<mime-type type="text/x-codev-sequence">' "$work/seq2inr-wizard/usr/share/mime/packages/seq2inr.xml" &&
  grep -q '<glob pattern="\*\.seq"/>' "$work/seq2inr-wizard/usr/share/mime/packages/seq2inr.xml" ||
  fail "the MIME type of .seq files is not declared"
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

# Installed as a user installs them, read, and removed again. Packages that
# are installed already are left as they are (and this part is not run).
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
installed=$({ dpkg-query -W -f '${Package} ${db:Status-Status}\n' seq2inr seq2inr-wizard libseq2inr-plugin 2>/dev/null || true; } |
  awk '$2 == "installed" { print $1 }')
if [[ -n $installed ]]; then
  echo "package test: $(echo $installed) already installed here, so the packages were not installed and removed"
else
  debs=()
  for name in seq2inr seq2inr-wizard libseq2inr-plugin; do debs+=("$(realpath "${deb[$name]}")"); done
  remove() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq seq2inr seq2inr-wizard libseq2inr-plugin >/dev/null; }
  trap 'remove 2>/dev/null || true; rm -rf "$work"' EXIT
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${debs[@]}" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install of the packages failed"; }
  page=$(MANPAGER=cat MANWIDTH=80 man seq2inr 2>&1) || fail "man seq2inr: $page"
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES EXAMPLES 'SEE ALSO'; do
    grep -qx "$heading" <<<"$page" || fail "man seq2inr has no $heading section"
  done
  ! grep -q 'build:' <<<"$page" || fail "man seq2inr shows the build line"
  page=$(MANPAGER=cat MANWIDTH=80 man seq2inr-wizard 2>&1) || fail "man seq2inr-wizard: $page"
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' 'SEE ALSO'; do
    grep -qx "$heading" <<<"$page" || fail "man seq2inr-wizard has no $heading section"
  done
  icon=/usr/share/icons/hicolor/scalable/apps/seq2inr-wizard.svg
  grep -q '<svg' "$icon" || fail "no icon at $icon"
  test -f /usr/share/mime/packages/seq2inr.xml || fail "no MIME type file"
  # Where shared-mime-info is installed, its trigger has made .seq files known.
  if command -v update-mime-database >/dev/null; then
    grep -qx 'text/x-codev-sequence:\*\.seq' /usr/share/mime/globs || fail "the MIME database does not know .seq files"
  fi
  remove
  for gone in /usr/bin/seq2inr /usr/bin/seq2inr-wizard "$icon" /usr/share/mime/packages/seq2inr.xml \
    /usr/share/man/man1/seq2inr.1.gz /usr/share/man/man1/seq2inr-wizard.1.gz; do
    [[ ! -e $gone ]] || fail "$gone is left after removing the packages"
  done
  if command -v update-mime-database >/dev/null; then
    ! grep -q 'text/x-codev-sequence' /usr/share/mime/globs || fail "the MIME database still knows .seq files"
  fi
  trap 'rm -rf "$work"' EXIT
  echo "package test: installed, read (man seq2inr, man seq2inr-wizard), removed again"
fi
echo "package test: ok (${deb[*]})"
