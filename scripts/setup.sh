#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, once.
set -eu
need=()
# The last ones serve the tests with outside tools (tests/scripts): GNU parallel,
# udunits2, and xarray with netCDF4 and dask for Debian's /usr/bin/python3.
for p in g++ cmake make pkg-config libgtest-dev libbenchmark-dev libnetcdf-dev netcdf-bin \
  parallel udunits-bin python3-xarray python3-netcdf4 python3-dask; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
