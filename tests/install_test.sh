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
bash -n "$prefix/share/bash-completion/completions/seq2inr"
if [[ -e "$prefix/bin/seq2inr-wizard" ]]; then
  test -f "$prefix/share/applications/seq2inr-wizard.desktop"
  ls "$prefix"/share/seq2inr/help/*/*.html >/dev/null
fi
if command -v help2man >/dev/null; then grep -q 'fB.-.-output' "$prefix/share/man/man1/seq2inr.1"; fi

# The public header is plain C, and pkg-config finds it.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
printf '#include <seq2inr/Conversion.h>\nint main(void){char b[SEQ2INR_CONVERSION_BUFFER_SIZE];return Conversion(0,9,0,b);}\n' >"$prefix/host.c"
cc -c -o "$prefix/host.o" $(pkg-config --cflags seq2inr-plugin) "$prefix/host.c"
pkg-config --libs seq2inr-plugin | grep -q -- '-lseq2inr_plugin'
echo "install test: ok"
