#!/bin/sh
# Installs every Debian package the suite needs to build, test, benchmark and run.
# Idempotent; run as root (or through sudo) on Debian 12.
set -eu

packages="
  build-essential cmake ninja-build pkg-config git
  clang lld libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev
  libopencore-amrwb-dev libvo-amrwbenc-dev
  libespeak-ng-dev espeak-ng-data espeak-ng libsoxr-dev
  libpulse-dev
  dict-freedict-eng-bul dictd dict
  zlib1g-dev
  libx11-dev libxkbcommon-dev libxkbcommon-x11-dev
  xvfb xauth x11-utils imagemagick
  fonts-dejavu-core fonts-liberation2 fontconfig
  hyperfine xz-utils python3
"

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# dictd's post-install script tries to start the daemon; that is not wanted on a build machine.
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $packages
