#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing:
# every package a test runs a tool or reads a file of (widl, Wine's own libraries, the fonts,
# the locale tools, the Debian package's linters), since under CI=true a test that misses one
# fails, and the cross build's (MinGW-w64, Wine). Further package names given as arguments
# are installed the same way.
#
#   VANTREL_SETUP_DONE=1   the caller has run this already (scripts/test.sh runs it once for
#                          all its stages): nothing is checked again
set -euo pipefail

if [ "${VANTREL_SETUP_DONE:-}" = 1 ] && [ "$#" -eq 0 ]; then exit 0; fi

packages=(
  g++ cmake make pkg-config
  libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev libgl-dev
  fonts-noto-cjk fonts-wine
  locales
  xvfb xauth xdotool xclip imagemagick python3
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 shellcheck
  hyperfine fzf
  mingw-w64-tools libwine libwine-dev
  g++-mingw-w64-x86-64-posix wine wine64 ninja-build
  stress-ng
  neovim nodejs
  dpkg-dev lintian appstream desktop-file-utils help2man
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
