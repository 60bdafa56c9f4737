#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, once.
set -eu
need=()
for p in g++ cmake make pkg-config libgtest-dev libbenchmark-dev libnetcdf-dev netcdf-bin; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
