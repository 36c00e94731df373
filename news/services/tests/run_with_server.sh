#!/usr/bin/env bash
# Starts the loopback HTTP server, runs the given Windows test command with HTTP_TEST_PORT and
# HTTP_TEST_LOG (the server's record folder as a Windows path) set, then stops the server.
#   run_with_server.sh SERVER.py WINE_RUN PROGRAM [ARGS...]
set -u
server=$1
shift
dir=$(mktemp -d /tmp/dravolin-http.XXXXXX)
# The tests talk to 127.0.0.1 only: no proxy from the environment may intercept them.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
python3 "$server" "$dir" &
pid=$!
for _ in $(seq 1 400); do
  [ -f "$dir/port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$dir/port" ]; then
  echo "run_with_server: the HTTP server did not start" >&2
  kill "$pid" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
HTTP_TEST_PORT=$(cat "$dir/port")
HTTP_TEST_LOG="Z:${dir//\//\\}"
export HTTP_TEST_PORT HTTP_TEST_LOG
"$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit $rc
