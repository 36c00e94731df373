#!/usr/bin/env bash
# Starts a loopback HTTP server, runs the given Windows test command with HTTP_TEST_PORT and
# HTTP_TEST_LOG (the server's record folder as a Windows path) set, then stops the server.
#   run_with_server.sh SERVER.py COMMAND [ARGS...]
server=$1
shift
exec "$(dirname "$0")/../../../platform/testkit/run_with_loopback.sh" --dir HTTP_TEST_LOG --port HTTP_TEST_PORT \
  --server "$server" -- "$@"
