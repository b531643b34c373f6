#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
# Further package names given as arguments are installed the same way (scripts/windows.sh).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev libgl-dev
  fonts-noto-cjk fonts-wine
  locales
  xvfb xauth xdotool xclip imagemagick python3
  clang-14 libclang-rt-14-dev clang-format-14
  hyperfine fzf
  neovim nodejs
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
