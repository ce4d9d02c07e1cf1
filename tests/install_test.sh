#!/usr/bin/env bash
# Installs the build into an empty prefix and uses what was installed.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib* | head -1)

mkdir -p "$prefix/out"
"$prefix/bin/seq2inr" -q -o "$prefix/out/triplet.inr" "$source/examples/cooke_triplet.seq"
grep -q "^  OBJECT 'TRIPLET.ELEMENT_1.SURF_1'" "$prefix/out/triplet.inr"
# The glass data is found relative to the installed program.
info=$("$prefix/bin/seq2inr" --info "$source/examples/cooke_triplet.seq" 2>&1)
grep -q "^Glass data: .*share/seq2inr/glasses.tsv ([0-9]* glasses)" <<<"$info"
grep -q "Effective focal length" <<<"$info"

test -f "$prefix/include/seq2inr/Conversion.h"
test -f "$prefix/include/seq2inr/engine/platform/UserInterface.h"
test -f "$libdir/libseq2inr_engine.a"
test -e "$libdir/libseq2inr_plugin.so"
test -f "$libdir/cmake/seq2inr/seq2inrConfig.cmake"
# The completion knows every option without the program on PATH.
completion=$prefix/share/bash-completion/completions/seq2inr
bash -n "$completion"
complete_words() {
  env -i PATH=/usr/bin:/bin bash -c '
    source "$1"; shift
    command -v seq2inr >/dev/null && exit 3
    COMP_WORDS=(seq2inr "$@"); COMP_CWORD=$#
    _seq2inr; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
[[ $(complete_words --fo) == --force ]]
[[ $(complete_words --ver) == "$(printf -- '--verify\n--verbose\n--version')" ]]
[[ $(complete_words --zoom-mode "") == "$(printf '0\n1\n2\n3')" ]]
mkdir -p "$prefix/pick/cats" && touch "$prefix/pick/lens.seq" "$prefix/pick/notes.txt"
[[ $(cd "$prefix/pick" && complete_words --catalog-dir "") == cats ]]
[[ $(cd "$prefix/pick" && complete_words --glass-data "" | sort | tr '\n' ' ') == "cats lens.seq notes.txt " ]]
[[ $(cd "$prefix/pick" && complete_words "" | sort | tr '\n' ' ') == "cats lens.seq " ]]
# Every spelling of every option, the alias too.
options=$("$prefix/bin/seq2inr" --help | sed -nE 's/^  (-([a-zA-Z]), |    )(--[a-z][-a-z]*).*/\2 \3/p' | tr ' ' '\n' |
  sed '/^$/d; s/^[a-zA-Z]$/-&/' | sort)
grep -qx -- --no-color <<<"$options"
[[ $(complete_words - | sort) == "$options" ]]
[[ $(complete_words --no-c) == "$(printf -- '--no-colour\n--no-color')" ]]
# A name with blanks and a letter outside ASCII is one word, however it is
# begun: plain, after -o, in quotes, with backslashes, after --output=.
mkdir -p "$prefix/blanks/sub dir" && touch "$prefix/blanks/my lens ä.seq" "$prefix/blanks/my notes.txt"
[[ $(cd "$prefix/blanks" && complete_words my) == "my lens ä.seq" ]]
[[ $(cd "$prefix/blanks" && complete_words -o my | sort | tr '\n' '|') == "my lens ä.seq|my notes.txt|" ]]
for typed in '"my l' "'my l" 'my\ l'; do
  for before in "" -o; do
    [[ $(cd "$prefix/blanks" && complete_words $before "$typed") == "my lens ä.seq" ]] ||
      { echo "install test: completing $before $typed" >&2; exit 1; }
  done
done
[[ $(cd "$prefix/blanks" && complete_words --output = my | sort | tr '\n' '|') == "my lens ä.seq|my notes.txt|" ]]
[[ $(cd "$prefix/blanks" && complete_words --catalog-dir "s") == "sub dir" ]]
# The same through bash-completion's own file completion, as installed.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  with_bash_completion() {  # the command line typed so far
    env -i PATH=/usr/bin:/bin bash -c '
      source /usr/share/bash-completion/bash_completion; source "$1"
      COMP_LINE=$2 COMP_POINT=${#2}
      read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _seq2inr; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1"
  }
  [[ $(cd "$prefix/blanks" && with_bash_completion "seq2inr my") == "my lens ä.seq" ]]
  [[ $(cd "$prefix/blanks" && with_bash_completion "seq2inr -o my" | sort | tr '\n' '|') == "my lens ä.seq|my notes.txt|" ]]
  [[ $(with_bash_completion "seq2inr --no-c") == "$(printf -- '--no-colour\n--no-color')" ]]
fi
if [[ -e "$prefix/bin/seq2inr-wizard" ]]; then
  test -f "$prefix/share/applications/seq2inr-wizard.desktop"
  ls "$prefix"/share/seq2inr/help/*/*.html >/dev/null
  # The desktop finds the icon the entry names and the MIME type it opens.
  grep -qx 'Icon=seq2inr-wizard' "$prefix/share/applications/seq2inr-wizard.desktop"
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/seq2inr-wizard.svg"
  grep -qx 'MimeType=text/x-codev-sequence;' "$prefix/share/applications/seq2inr-wizard.desktop"
  grep -q 'type="text/x-codev-sequence"' "$prefix/share/mime/packages/seq2inr.xml"
  wizard_man=$(zcat "$prefix/share/man/man1/seq2inr-wizard.1.gz")
  grep -q '^\.SH "*EXIT STATUS"*$' <<<"$wizard_man"
fi
if command -v help2man >/dev/null; then
  man=$(zcat "$prefix/share/man/man1/seq2inr.1.gz")
  grep -q 'fB.-.-output' <<<"$man"
  # Laid out as man-pages(7) orders it, without the build line of --version.
  [[ $(sed -n 's/^\.SH "*\([^"]*\)"*$/\1/p' <<<"$man" | paste -sd,) == \
     "NAME,SYNOPSIS,DESCRIPTION,OPTIONS,EXIT STATUS,ENVIRONMENT,FILES,EXAMPLES,SEE ALSO" ]]
  if grep -q 'build:' <<<"$man"; then echo "the manual page shows the build line" >&2; exit 1; fi
  grep -q 'README.md' <<<"$man"
  if grep -q '/usr/' <<<"$man"; then echo "the manual page names a fixed /usr path" >&2; exit 1; fi
fi

# The licences: the program's, and the glass data's beside the table.
cmp "$source/LICENSE" "$prefix/share/doc/seq2inr/LICENSE"
grep -q '^License: Expat' "$prefix/share/doc/seq2inr/copyright"
grep -q '^License: CC0-1.0' "$prefix/share/doc/seq2inr/copyright"
grep -q '^ Copyright (c)\|^ Permission is hereby granted' "$prefix/share/doc/seq2inr/copyright"
test -f "$prefix/share/seq2inr/LICENSE-glasses-CC0.txt"

# The public header is plain C, and pkg-config finds it.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
printf '#include <seq2inr/Conversion.h>\nint main(void){char b[SEQ2INR_CONVERSION_BUFFER_SIZE];return Conversion(0,9,0,b);}\n' >"$prefix/host.c"
cc -c -o "$prefix/host.o" $(pkg-config --cflags seq2inr-plugin) "$prefix/host.c"
pkg-config --libs seq2inr-plugin | grep -q -- '-lseq2inr_plugin'
echo "install test: ok"
