#!/bin/sh
# Fails unless PREFIX is the scratch Wine prefix that this test run made (wine_prefix.sh marks it
# inside and beside it): the scripts run it before they delete anything from a prefix's registry.
# Usage: require_scratch_prefix.sh PREFIX
prefix=$1
mark=$(cat "$prefix/drive_c/zelquor-test-prefix" 2>/dev/null) || mark=
expected=$(cat "$prefix.token" 2>/dev/null) || expected=
if [ -z "$expected" ] || [ "$mark" != "$expected" ]; then
  echo "FAILED: $prefix is not this test run's scratch Wine prefix; nothing is deleted from it"
  exit 1
fi
