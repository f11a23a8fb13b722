#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12.
set -euo pipefail
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config \
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6opengl6 qt6-qpa-plugins qt6-translations-l10n \
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils \
    libstemmer-dev hunspell-ru \
    libgtest-dev libbenchmark-dev \
    xvfb xauth xdotool xclip x11-utils openbox fonts-dejavu-core \
    python3 dpkg-dev file shellcheck clang-format git >/dev/null
