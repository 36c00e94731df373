#!/usr/bin/env bash
# Runs a command with a time zone whose local time is 8:59:40 now (on today's UTC date), so that a
# program started by it meets 9:00 within seconds.
set -euo pipefail
now=$(date -u +%s)
offset=$(( 8 * 3600 + 59 * 60 + 40 - now % 86400 ))
sign=-
if (( offset < 0 )); then sign=+; offset=$(( -offset )); fi
export TZ=$(printf 'XXX%s%d:%02d:%02d' "$sign" $(( offset / 3600 )) $(( offset / 60 % 60 )) $(( offset % 60 )))
exec "$@"
