#!/usr/bin/env bash
# Starts the loopback news server, runs the given Windows test command with NEWS_PORT (the pages'
# port), NEWS_DIR (the server's folder as a Windows path) and NEWS_ADDRESS set, then stops it.
#   run_with_news_server.sh SERVER.py ADDRESS HOME_ADDRESS COMMAND [ARGS...]
set -u
server=$1 address=$2 home=$3
shift 3
dir=$(mktemp -d /tmp/dravolin-news.XXXXXX)
# Only loopback: no proxy from the environment may intercept the requests.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
python3 "$server" "$dir" "$address" "$home" &
pid=$!
for _ in $(seq 1 400); do
  [ -f "$dir/port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$dir/port" ]; then
  echo "run_with_news_server: the server did not start" >&2
  kill "$pid" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
NEWS_PORT=$(cat "$dir/port")
NEWS_DIR="Z:${dir//\//\\}"
NEWS_ADDRESS=$address
export NEWS_PORT NEWS_DIR NEWS_ADDRESS
"$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit $rc
