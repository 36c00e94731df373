#!/usr/bin/env bash
# Starts loopback servers (scripts built on loopback.py) with one record folder, runs a test command
# once every server listens, then stops the servers and removes the folder.
#   run_with_loopback.sh [--dir VAR] [--port VAR] [--set VAR=VALUE]...
#                        --server SCRIPT.py [ARGS...] [--server SCRIPT.py [ARGS...]]... -- COMMAND [ARGS...]
# Each server runs as "python3 SCRIPT.py FOLDER ARGS...". The command sees the folder as a Windows
# path in VAR of --dir, the port a server wrote to FOLDER/port in VAR of --port, each --set, and the
# folder's own path in LOOPBACK_DIR. A server may first wait for an address that the same test of
# another build tree still holds, so the wait for it is long.
set -u
dir_var= port_var=
sets=() servers=()
while [ $# -gt 0 ]; do
  case $1 in
    --dir) dir_var=$2; shift 2 ;;
    --port) port_var=$2; shift 2 ;;
    --set) sets+=("$2"); shift 2 ;;
    --server)
      shift
      server=("$1")
      shift
      while [ $# -gt 0 ] && [ "$1" != --server ] && [ "$1" != -- ]; do server+=("$1"); shift; done
      servers+=("$(printf '%q ' "${server[@]}")") ;;
    --) shift; break ;;
    *) echo "run_with_loopback: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "run_with_loopback: no command" >&2; exit 2; }

dir=$(mktemp -d /tmp/loopback.XXXXXX)
# Only loopback: no proxy from the environment may intercept the requests.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
pids=() ready=()
for server in "${servers[@]}"; do
  eval "args=($server)"
  python3 "${args[0]}" "$dir" "${args[@]:1}" &
  pids+=($!)
  ready+=("$dir/ready.$(basename "${args[0]}" .py)")
done
stop() {
  kill "${pids[@]}" 2>/dev/null
  wait "${pids[@]}" 2>/dev/null
  rm -rf "$dir"
}
all_ready() {
  for file in "${ready[@]}"; do [ -f "$file" ] || return 1; done
}
for _ in $(seq 1 2600); do
  all_ready && break
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || break 2; done
  sleep 0.1
done
if ! all_ready; then
  echo "run_with_loopback: a server did not start" >&2
  stop
  exit 1
fi
[ -n "$dir_var" ] && export "$dir_var=Z:${dir//\//\\}"
[ -n "$port_var" ] && export "$port_var=$(cat "$dir/port")"
for set in "${sets[@]}"; do export "${set?}"; done
export LOOPBACK_DIR=$dir
"$@"
rc=$?
stop
exit $rc
