#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Ondrel.
# Only missing packages are installed; sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache clang clang-format
  libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libbrotli-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick dbus dbus-x11 at-spi2-core iproute2 openssl openbox
  python3 python3-gi gir1.2-gtk-3.0 fonts-nanum desktop-file-utils appstream xdg-utils
  gstreamer1.0-libav fonts-noto-color-emoji
  hunspell-ko hunspell-en-us
  dpkg-dev libglib2.0-bin shared-mime-info
  lintian man-db python3-pyatspi
  bubblewrap xdg-dbus-proxy
  acl
  nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
