#!/usr/bin/env bash
# Installs the Debian 12 packages Orvalen needs to build and run, only those
# that are missing; with --tests also those the tests use.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libqt6sql6-sqlite qt6-tools-dev qt6-documentation-tools
          unixodbc-dev odbcinst libsqliteodbc sqlite3 libsqlite3-dev libssl-dev fonts-dejavu-core)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb xauth poppler-utils)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
