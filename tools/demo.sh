#!/usr/bin/env bash
# Shows the three programs at work on copies of the files in examples/, in
# a new folder under $TMPDIR (/tmp when it is not set). It needs what the
# programs need, CMake and a C++20 compiler, and installs nothing: it builds
# the programs into a build folder of its own, so any other build of the
# project stays as it is. No file of yours is touched.
#
#   KEEP=1             keeps the demo's folder, to look at its files later
#   DEMO_PROGRAMS=DIR  shows the programs in DIR (/usr/bin once the package
#                      is installed) and builds nothing
#   DEMO_BUILD=DIR     the build folder (build-demo/ in the project folder)
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)
programs=(kestrin morvelt tulvan)

say() { printf '%s\n' "$@"; }
at_terminal() { [ -t 0 ] && [ -t 1 ]; }
# Keys typed into a program that did not read them stay typed for the shell
# (kestrin leaves the key of every pause): they must not answer our prompt.
drop_typed_keys() {
  at_terminal || return 0
  while read -r -s -t 0.1 -n 4096 _; do :; done || true
}
pause() {
  drop_typed_keys
  if at_terminal; then
    printf '\n-- %s (Enter) --' "$1"
    read -r -s || true
    printf '\n'
  else
    printf '\n-- %s --\n' "$1"
  fi
}

# Tells what is missing, and how a Debian or Ubuntu system gets it.
missing() {
  say "The demo needs $1:" "this machine lacks it. On Debian or Ubuntu it comes with" \
    "  sudo apt-get install $2" "and then tools/demo.sh runs."
  exit 1
}

# The version of CMake, and whether it is at least 3.25, as the project asks.
cmake_is_recent() {
  local version
  version=$(cmake --version | sed -n 's/^cmake version \([0-9.]*\).*/\1/p')
  [ -n "$version" ] && [ "$(printf '%s\n' 3.25 "$version" | sort -V | head -1)" = 3.25 ]
}

# Builds the programs into the demo's own build folder, showing that it works.
build_programs() {
  local build=$1 generator="" log
  command -v cmake >/dev/null || missing "CMake (3.25 or later)" "cmake"
  cmake_is_recent || missing "CMake 3.25 or later (it has $(cmake --version | head -1))" "cmake"
  if [ -z "${CXX:-}" ] && ! command -v c++ >/dev/null && ! command -v g++ >/dev/null &&
    ! command -v clang++ >/dev/null; then
    missing "a C++20 compiler (g++ 10 or clang 10, or later)" "g++"
  fi
  # A folder built before keeps its generator while the tool is still there.
  if [ -f "$build/CMakeCache.txt" ]; then
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
    case $generator in
      Ninja) command -v ninja >/dev/null || generator="" ;;
      "Unix Makefiles") command -v make >/dev/null || generator="" ;;
      *) generator="" ;;
    esac
    [ -n "$generator" ] || rm -rf "$build"
  fi
  if [ -z "$generator" ]; then
    if command -v ninja >/dev/null; then
      generator=Ninja
    elif command -v make >/dev/null; then
      generator="Unix Makefiles"
    else
      missing "a build tool for CMake (make or ninja)" "make"
    fi
  fi
  mkdir -p "$build"
  log=$build/demo-build.log
  say "Building the three programs into ${build/#$project\//} (about a minute the" \
    "first time, a moment after that); what CMake says goes into" "${log/#$project\//}."
  local started=$SECONDS
  if ! cmake -S "$project" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DWITH_BENCHMARKS=OFF -DWITH_FUZZERS=OFF -DWITH_SANITIZERS=OFF >"$log" 2>&1; then
    say "CMake could not configure the build. Its last words:"
    tail -n 15 "$log" | cut -c 1-80
    say "The programs need a C++20 compiler (g++ 10 or later, clang 10 or later):" \
      "  sudo apt-get install g++"
    exit 1
  fi
  cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}" --target "${programs[@]}" >>"$log" 2>&1 &
  local builder=$!
  if [ -t 1 ]; then
    while kill -0 "$builder" 2>/dev/null; do
      printf '\r  building ... %3d s' $((SECONDS - started))
      sleep 1
    done
    printf '\r%-24s\r' ""
  fi
  if ! wait "$builder"; then
    say "The build failed. Its last words:"
    tail -n 15 "$log" | cut -c 1-80
    exit 1
  fi
  say "Built in $((SECONDS - started)) s."
}

say "This demo shows morvelt, tulvan and kestrin at work on copies of the" \
  "examples. It installs nothing."
if [ -n "${DEMO_PROGRAMS:-}" ]; then
  bin=$(cd "$DEMO_PROGRAMS" && pwd)
  for program in "${programs[@]}"; do
    [ -x "$bin/$program" ] || { say "There is no program $bin/$program."; exit 1; }
  done
  say "It shows the programs in $bin."
else
  build=${DEMO_BUILD:-$project/build-demo}
  build_programs "$build"
  bin=$(cd "$build/bin" && pwd)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/DEMOXXXX")
leave() {
  drop_typed_keys
  if [ "${KEEP:-}" = 1 ]; then
    say "" "The demo's folder stays, with the files it made:" "  $work"
  else
    rm -rf "$work"
    say "" "The demo's folder is removed again (KEEP=1 keeps it):" "  $work"
  fi
}
trap leave EXIT
cp "$project"/examples/overlays/*.OVL "$work"
cd "$work"
say "It works in this new folder:" "  $work"

pause "kestrin without arguments shows its usage banner"
"$bin/kestrin"

pause "morvelt converts the four overlay files, one line for each"
status=0
"$bin/morvelt" || status=$?
say "Each line runs the folder and the file's name together, with no \\ between" \
  "them, as morvelt's DOS forerunner wrote them." \
  "morvelt ended with exit status $status. CASTLE.OVL has $(wc -l <CASTLE.OVL) lines now" \
  "(1015 before). The selected entry of MINES.OVL names a record file, which" \
  "morvelt made empty: MINES.REC, $(wc -c <MINES.REC) bytes."
mkdir before
cp ./*.OVL before/
"$bin/morvelt" >/dev/null
if diff -r -q --exclude=before --exclude=MINES.REC before . >/dev/null; then
  say "A second run changes nothing: a converted file is left alone."
fi
rm -r before

pause "tulvan makes a CD file from examples/cd/answers.txt"
status=0
"$bin/tulvan" <"$project/examples/cd/answers.txt" || status=$?
say "" "tulvan ended with exit status $status and made TRAVEL.CD of $(wc -c <TRAVEL.CD) bytes:" \
  "a record of 230 bytes for the disc, then one for each track."

pause "kestrin shows TRAVEL.CD, 46 bytes a line: 5 lines a record"
"$bin/kestrin" travel.cd 46

if at_terminal; then
  pause "kestrin pages CASTLE.OVL: a key turns a page, Ctrl-\\ ends it"
else
  pause "kestrin shows CASTLE.OVL (without a terminal it does not pause)"
fi
# Ctrl-\ ends kestrin with exit status 131, and the demo goes on to its end.
status=0
"$bin/kestrin" castle.ovl || status=$?
[ "$status" != 131 ] || say "" "Ctrl-\\ ended kestrin at a pause, with exit status 131."

say "" "The programs are in ${bin/#$project\//}; README.md tells how to install them."
