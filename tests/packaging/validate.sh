#!/usr/bin/env bash
# Runs a validator on a file and passes only on a clean report: any hint,
# warning or note fails. Skips (77) when the validator is not installed.
#
# Usage: validate.sh FILE VALIDATOR [ARGS...]   (the file is the last argument)
set -euo pipefail
file=$1
shift
command -v "$1" >/dev/null || {
  echo "SKIP: $1 is not installed (Debian: desktop-file-utils, appstream)"
  exit 77
}
status=0
report=$("$@" "$file" 2>&1) || status=$?
echo "$report"
[ "$status" = 0 ] || { echo "FAIL: $1 ended with status $status"; exit 1; }
# appstreamcli closes a clean run with one line of its own.
noise=$(grep -v -e '^$' -e '^✔ Validation was successful' <<<"$report" || true)
[ -z "$noise" ] || { echo "FAIL: $1 reports on $file"; exit 1; }
