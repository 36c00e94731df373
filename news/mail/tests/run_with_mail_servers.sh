#!/usr/bin/env bash
# Starts the POP3 server on the given addresses (port 110) and the webmail service on port 80 of
# its address (either may be "": not started), runs the Windows test command with MAIL_TEST_DIR
# (the servers' record folder as a Windows path) set, then stops the servers.
#   run_with_mail_servers.sh "POP3_ADDRESS ..." WEBMAIL_ADDRESS COMMAND [ARGS...]
# The command runs in a mount namespace of its own whose /etc/hosts names the webmail service's
# host after WEBMAIL_ADDRESS, and the line MAIL_TEST_HOSTS ("ADDRESS NAME ...") when set: Wine resolves names through the system's resolver (the prefix's own
# hosts file is not read), and this way the names resolve for the test alone.
set -u
pop3=$1
webmail=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
servers=()
# shellcheck disable=SC2206
[ -n "$pop3" ] && servers+=(--server "$here/pop3_server.py" $pop3)
[ -n "$webmail" ] && servers+=(--server "$here/webmail_server.py" "$webmail")
# The hosts file goes into the servers' record folder, which the loopback runner removes afterwards.
# shellcheck disable=SC2016
exec "$here/../../../platform/testkit/run_with_loopback.sh" --dir MAIL_TEST_DIR "${servers[@]}" -- \
  sh -c 'printf "127.0.0.1 localhost\n%s www.webmail.example webmail.example\n%s\n" "$0" "${MAIL_TEST_HOSTS:-}" >"$LOOPBACK_DIR/hosts" &&
         exec unshare -m --propagation private sh -c '\''mount --bind "$0" /etc/hosts && exec "$@"'\'' "$LOOPBACK_DIR/hosts" "$@"' \
  "${webmail:-127.0.0.1}" "$@"
