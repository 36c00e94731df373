#!/usr/bin/env bash
# Starts Dravolin.exe for scripts/run: a run folder of its own beside the build (the program, its
# pages, skins and help), a small web server on 127.0.0.1 with a demo news page, and a watched
# entry for it, so that the news window shows real items. With --first-run there is no entry file
# and the window shows the first-run page.
#   run_dravolin.sh WIN_BUILD PROGRAM [--first-run]
set -euo pipefail
win=$1 program=$2
shift 2
first_run=
[ "${1:-}" = "--first-run" ] && first_run=1
here=$(cd "$(dirname "$0")" && pwd)
built=$(dirname "$program")
run="$win/dravolin-run"
state=$(mktemp -d /tmp/dravolin-run.XXXXXX)

mkdir -p "$run/pages"
cp "$program" "$built/dv.bin" "$run/"
for extra in skins help; do
  [ -d "$built/$extra" ] && rm -rf "${run:?}/$extra" && cp -r "$built/$extra" "$run/"
done
cp "$built/show_dravolin.exe" "$run/"
for page in "$here"/pages/*.htm; do
  iconv -f utf-8 -t cp1250 "$page" >"$run/pages/$(basename "$page")"
done

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
python3 "$here/demo_server.py" "$run/pages" "$state" &
server=$!
for _ in $(seq 1 100); do [ -f "$state/port" ] && break; sleep 0.1; done
port=$(cat "$state/port")

winepath_of() { printf 'Z:%s' "${1//\//\\}"; }
cleanup() {
  touch "$state/stop"
  kill "$server" 2>/dev/null || true
  [ -f "$state/pop3.pid" ] && kill "$(cat "$state/pop3.pid")" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT

on_display=
[ -n "${DISPLAY:-}" ] && on_display=1
if [ -z "$on_display" ]; then
  "$win/wine-run" --start
  trap 'cleanup; "$win/wine-run" --stop' EXIT
fi

# The user "demo": online, pages fetched at every refresh.
key='HKCU\Software\VB and VBA Program Settings\Dravolin\Options'
"$win/wine-run" reg add "$key" /v UserName /d demo /f >/dev/null 2>&1
"$win/wine-run" reg add "$key" /v net /d online /f >/dev/null 2>&1
"$win/wine-run" reg add "$key" /v EveryMins /d 0 /f >/dev/null 2>&1
rm -f "$run/demo.bin" "$run/demo.bin.pat"
if [ -z "$first_run" ]; then
  # The demonstration: the page, a mailbox on a loopback POP3 server with two mails, a term and a
  # note (news/scenario/run).
  if [ -f "$built/prepare_demo.exe" ]; then
    cp "$built/prepare_demo.exe" "$run/"
    "$here/../../scenario/run/start_demo_mail.sh" "$state"
    "$win/wine-run" "$run/prepare_demo.exe" "$(winepath_of "$run")" "http://127.0.0.1:$port/spravy.htm" 127.0.0.1
  else
    echo "run: news/scenario is not in this build: the page alone" >&2
    python3 "$here/write_entries.py" "$run/demo.bin.pat" "http://127.0.0.1:$port/spravy.htm"
  fi
fi

cd "$run"
if [ -n "$on_display" ]; then
  KEEP_DISPLAY=1 "$win/wine-run" "$run/show_dravolin.exe" &
  KEEP_DISPLAY=1 "$win/wine-run" "$run/Dravolin.exe"
  exit 0
fi

"$win/wine-run" "$run/Dravolin.exe" &
pid=$!
"$win/wine-run" "$run/show_dravolin.exe" || true
sleep "${RUN_SECONDS:-6}"
mkdir -p "$win/screenshots"
DISPLAY=$(cat "$win/wine-state/display") xwd -root -silent | convert xwd:- "$win/screenshots/dravolin.png"
echo "run: screenshot saved to $win/screenshots/dravolin.png"
kill "$pid" 2>/dev/null || true
