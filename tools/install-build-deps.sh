#!/usr/bin/env bash
# Installs, through apt-get, the Debian packages that building and testing
# need and that this machine lacks.
set -euo pipefail
packages=(cmake ninja-build g++ clang-16 libclang-rt-16-dev pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libvterm-dev dpkg-dev lintian)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
