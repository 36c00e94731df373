#!/usr/bin/env bash
# Starts the fixture page server (page_server.py), runs the given Windows test command with
# HTTP_TEST_LOG (the server's record folder as a Windows path) set, then stops the server. The
# server may first wait for another tree's run to give 127.0.6.1:80 up.
#   run_with_page_server.sh WINE_RUN PROGRAM [ARGS...]
set -u
dir=$(mktemp -d /tmp/dravolin-tools.XXXXXX)
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
python3 "$(dirname "$0")/page_server.py" "$dir" &
pid=$!
for _ in $(seq 1 2600); do
  [ -f "$dir/port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$dir/port" ]; then
  echo "run_with_page_server: the page server did not start" >&2
  kill "$pid" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
HTTP_TEST_LOG="Z:${dir//\//\\}"
export HTTP_TEST_LOG
"$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit $rc
