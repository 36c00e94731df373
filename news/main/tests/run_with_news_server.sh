#!/usr/bin/env bash
# Starts the loopback news server, runs the given Windows test command with NEWS_PORT (the pages'
# port), NEWS_DIR (the server's folder as a Windows path) and NEWS_ADDRESS set, then stops it.
#   run_with_news_server.sh SERVER.py ADDRESS HOME_ADDRESS COMMAND [ARGS...]
server=$1 address=$2 home=$3
shift 3
exec "$(dirname "$0")/../../../platform/testkit/run_with_loopback.sh" --dir NEWS_DIR --port NEWS_PORT \
  --set "NEWS_ADDRESS=$address" --server "$server" "$address" "$home" -- "$@"
