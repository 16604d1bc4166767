#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the Release build as
# packagers do and runs every test, makes the Debian package and has lintian
# check it (hardening too), runs the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target (clang 16:
# clang 14 lacks std::source_location). Every build treats warnings as errors.
# The builds have folders of their own (build-test/, build-sanitize/,
# build-fuzz/): build/ is the README's, whatever its generator.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-build-deps.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-10}

echo "== build and test (Release)"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DWITH_BENCHMARKS=ON \
  -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$jobs"

echo "== package and lintian"
rm -f build-test/*.deb
cmake --build build-test -j "$jobs" --target package >/dev/null
# The tags of a program built without Debian's hardening; lintian shows some
# of them only at --pedantic -I.
hardening_tags='hardening-no-[a-z-]+|binary-has-unneeded-section'
for package in build-test/*.deb; do
  lintian --fail-on error,warning "$package"
  unhardened=$(lintian --pedantic -I "$package" 2>/dev/null | grep -E ": ($hardening_tags)( |$)" || true)
  if [ -n "$unhardened" ]; then
    echo "$unhardened"
    echo "$(basename "$package"): the programs lack hardening"
    exit 1
  fi
  echo "$(basename "$package"): lintian found no error, no warning and no hardening tag"
done
# lintian's tag for unchecked calls is overridden (packaging/lintian-overrides
# says why), so the checked calls are looked for here.
for program in build-test/bin/morvelt build-test/bin/tulvan build-test/bin/kestrin; do
  if ! grep -qE ' __[a-z0-9_]+_chk@' <<<"$(nm -D --undefined-only "$program")"; then
    echo "$program calls no checked variant of a libc call: built without _FORTIFY_SOURCE?"
    exit 1
  fi
done

echo "== build and test under the sanitizers"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWITH_SANITIZERS=ON -DWARNINGS_AS_ERRORS=ON \
  >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

echo "== fuzz every parser for ${fuzz_seconds}s"
CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWITH_FUZZERS=ON \
  -DBUILD_TESTING=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
# One fuzz target: its log shown when it finds something.
fuzz() {
  local target=$1 corpus
  corpus=$(mktemp -d)
  # The overlay loader starts from whole files: random bytes almost never
  # reach the end of one in a short run.
  [ "$(basename "$target")" = overlay_load_fuzz ] && cp examples/overlays/*.OVL "$corpus"
  (cd "$corpus" && ASAN_OPTIONS=detect_leaks=0 "$OLDPWD/$target" -max_total_time="$fuzz_seconds" \
    -rss_limit_mb=2048 "$corpus" >"$corpus.log" 2>&1) || { cat "$corpus.log"; rm -rf "$corpus" "$corpus.log"; return 1; }
  echo "$(basename "$target"): $(grep -o 'Done [0-9]* runs' "$corpus.log" || echo ok)"
  rm -rf "$corpus" "$corpus.log"
}
# As many at a time as there are processors: each fuzzer runs on one.
running=()
for target in build-fuzz/bin/*_fuzz; do
  [ -x "$target" ] || continue
  fuzz "$target" &
  running+=($!)
  if [ ${#running[@]} -ge "$jobs" ]; then
    wait "${running[0]}"
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do wait "$pid"; done
echo "All tests passed."
