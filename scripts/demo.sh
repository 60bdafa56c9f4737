#!/usr/bin/env bash
# Runs the program on the bundled sample data.
set -eu
BUILD=${1:-build}
"$BUILD/duver" -h >/dev/null 2>&1 || true
"$BUILD/duver"
