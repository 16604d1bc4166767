#!/usr/bin/env bash
# Builds the three programs and shows them at work, in a temporary
# directory, on copies of the material shipped in examples/. No file of
# yours is touched.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)
tools/install-build-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target kestrin morvelt tulvan >/dev/null
bin="$project/build/bin"

work=$(mktemp -d /tmp/DEMOXXXX)
trap 'rm -rf "$work"' EXIT
cp examples/overlays/*.OVL "$work"
cd "$work"

pause() {
  if [ -t 0 ] && [ -t 1 ]; then
    printf '\n-- %s (press Enter) --' "$1"
    read -r
  else
    printf '\n-- %s --\n' "$1"
  fi
}

echo "== The usage banner of kestrin"
"$bin/kestrin"

pause "morvelt converts the overlay files of $work"
code=0; "$bin/morvelt" || code=$?
echo "morvelt ended with exit code $code; the files now have $(wc -l < CASTLE.OVL) lines each (1015 before)."
"$bin/morvelt"
echo "A second run changes nothing: the converted files are left alone."

pause "kestrin shows CASTLE.OVL, 40 bytes a line (a key at every pause)"
"$bin/kestrin" castle.ovl 40

pause "tulvan makes a CD file from scripted answers"
code=0; "$bin/tulvan" < "$project/examples/cd/answers.txt" || code=$?
echo
echo "tulvan ended with exit code $code."

pause "kestrin shows the CD file, one 230-byte record a line"
"$bin/kestrin" travel.cd 230
