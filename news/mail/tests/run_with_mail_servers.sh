#!/usr/bin/env bash
# Starts the POP3 server on the given addresses (port 110) and the webmail service on port 80 of
# its address (either may be "": not started), runs the Windows test command with MAIL_TEST_DIR
# (the servers' record folder as a Windows path) set, then stops the servers.
#   run_with_mail_servers.sh "POP3_ADDRESS ..." WEBMAIL_ADDRESS COMMAND [ARGS...]
# The command runs in a mount namespace of its own whose /etc/hosts names the webmail service's
# host after WEBMAIL_ADDRESS: Wine resolves names through the system's resolver (the prefix's own
# hosts file is not read), and this way the name resolves for the test alone.
set -u
pop3=$1
webmail=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/dravolin-mail.XXXXXX)
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
pids=()
if [ -n "$pop3" ]; then
  # shellcheck disable=SC2086
  python3 "$here/pop3_server.py" "$dir" $pop3 &
  pids+=($!)
else
  touch "$dir/ready"
fi
if [ -n "$webmail" ]; then
  python3 "$here/webmail_server.py" "$dir" "$webmail" &
  pids+=($!)
else
  touch "$dir/webmail_ready"
  webmail=127.0.0.1
fi
stop() {
  kill "${pids[@]}" 2>/dev/null
  wait "${pids[@]}" 2>/dev/null
  rm -rf "$dir"
}
# The servers wait for their addresses while the same test of another build tree holds them.
for _ in $(seq 1 2600); do
  [ -f "$dir/ready" ] && [ -f "$dir/webmail_ready" ] && break
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || break 2; done
  sleep 0.1
done
if [ ! -f "$dir/ready" ] || [ ! -f "$dir/webmail_ready" ]; then
  echo "run_with_mail_servers: a server did not start" >&2
  stop
  exit 1
fi
printf '127.0.0.1 localhost\n%s www.webmail.example webmail.example\n' "$webmail" >"$dir/hosts"
MAIL_TEST_DIR="Z:${dir//\//\\}"
export MAIL_TEST_DIR
unshare -m --propagation private sh -c 'mount --bind "$0" /etc/hosts && exec "$@"' "$dir/hosts" "$@"
rc=$?
stop
exit $rc
