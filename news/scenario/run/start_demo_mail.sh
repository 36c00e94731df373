#!/usr/bin/env bash
# Starts the loopback POP3 server of the demonstration on 127.0.0.1:110 with two mails in the
# maildrop of "jana" (password "tajne"); its pid goes to STATE/pop3.pid. Returns once it listens.
#   start_demo_mail.sh STATE_DIR
set -euo pipefail
state=$1
mail="$state/mail"
mkdir -p "$mail"
cat >"$mail/scenario.json" <<'JSON'
{"user": "jana", "password": "tajne", "mails": [
 "From: Obecny urad <urad@dolny-vrbov.example>\r\nSubject: Odvoz odpadu v stredu\r\nDate: Sat, 12 Dec 2026 08:00:00 +0100\r\n\r\nOdvoz odpadu bude tento tyzden v stredu.\r\n",
 "From: Peter <peter@example.sk>\r\nSubject: Futbal v nedelu?\r\nDate: Sat, 12 Dec 2026 18:30:00 +0100\r\n\r\nIdes v nedelu na zapas?\r\n"]}
JSON
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/../../mail/tests/pop3_server.py" "$mail" 127.0.0.1 &
echo $! >"$state/pop3.pid"
for _ in $(seq 1 100); do
  [ -f "$mail/ready" ] && exit 0
  sleep 0.1
done
echo "start_demo_mail: the POP3 server did not start (is 127.0.0.1:110 taken?)" >&2
exit 1
