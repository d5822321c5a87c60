#!/bin/sh
# The same sources give the same bytes: both Windows builds, made twice from two copies of the
# sources in folders of different names and depths, give byte-identical programs, archives and
# installer. Each build starts from nothing (no compiler cache), as a release build does.
# Usage: reproducible_test.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
export CCACHE_DISABLE=1

build() {
  copy=$1
  tree=$2
  mkdir -p "$copy"
  tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
  cmake -S "$copy/cmake/windows" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configuring $tree"; }
  cmake --build "$tree" >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; fail "building $tree"; }
}
# The time the packages carry comes from SOURCE_DATE_EPOCH or the last commit; the copies have no
# history, so both take the same fixed time.
unset SOURCE_DATE_EPOCH
build "$work/a/zelquor" "$work/a/zelquor/build"
build "$work/second/copy/of-the-sources" "$work/second/elsewhere/build-tree"

first=$work/a/zelquor/build
second=$work/second/elsewhere/build-tree
count=0
for file in x86_64/zelquor.exe i686/zelquor.exe zelquor-*-win64.zip zelquor-*-win32.zip zelquor-*-setup.exe; do
  # shellcheck disable=SC2086 # the archives' names hold the version
  a=$(ls "$first"/$file)
  b=$second/${a#"$first"/}
  [ -f "$b" ] || fail "the second build has no ${a#"$first"/}"
  cmp "$a" "$b" || fail "${a#"$first"/} differs between the two builds"
  count=$((count + 1))
done
unzip -Z1 "$(ls "$first"/zelquor-*-win64.zip)" | sort -c || fail "the archive's entries are not sorted"
echo "$count files byte-identical from two folders"
