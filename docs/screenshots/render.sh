#!/usr/bin/env bash
# Renders the screens in both themes and both languages into this folder. The notices, the update
# dialogs, the gallery and the apps tab are rendered against the stand-in of the web service
# (build/tools/standin/corva-standin, its scenarios), the notices on a virtual display so that
# their videos play. Usage: docs/screenshots/render.sh [path/to/corvavpn [screens|service]]
# (default: both groups; "service": only what needs the stand-in).
# Offscreen by default; run under `xvfb-run -a` with QT_QPA_PLATFORM=xcb for OpenGL.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:-$here/../../build/src/app/corvavpn}"
group="${2:-all}"
standin="$(dirname "$program")/../../tools/standin/corva-standin"
scenarios="$here/../../tools/standin/data/scenarios"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
work="$(mktemp -d)"
service_pid=
stop_service() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  service_pid=
}
trap 'stop_service; rm -rf "$work"' EXIT

launch=()
# render NAME SCREEN [program options...]: NAME-THEME-LANG.png for both themes and languages.
render() {
  local name=$1 screen=$2
  shift 2
  for theme in light dark; do
    for lang in en zh; do
      args=(--screenshot "$here/$name-$theme-$lang.png" --screen "$screen" --lang "$lang" --size 420x780 "$@")
      if [ "$theme" = dark ]; then args+=(--dark); fi
      "${launch[@]}" "$program" "${args[@]}"
    done
  done
}

# Starts the stand-in with the given options; its address in $service.
start_service() {
  stop_service
  "$standin" --port 0 "$@" >"$work/service.out" 2>"$work/service.log" &
  service_pid=$!
  for _ in $(seq 100); do
    service=$(sed -n 's/^listening on //p' "$work/service.out")
    [ -n "$service" ] && return 0
    sleep 0.1
  done
  echo "the stand-in did not start" >&2
  exit 1
}

control() { # control JSON PATH
  curl -sf -X POST -H 'Content-Type: application/json' --data "$1" "$service/_control/$2" >/dev/null
}

if [ "$group" != service ]; then
  for screen in splash consent main mine mine-signed-in signin signup reset account account-signed-in profile; do
    render "$screen" "$screen"
  done
fi
[ "$group" != screens ] || exit 0

# The apps tab: the built-in list when the service cannot be reached, the service's list, none.
render apps-builtin apps
start_service
render apps-service apps --host-url "$service"
"$program" --screenshot "$here/gallery.png" --screen gallery --size 420x780 --host-url "$service"
start_service --scenario apps-empty
render apps-empty apps --host-url "$service"

# The update offers, then one notice of each layout with its video playing.
for offer in optional forced; do
  start_service --scenario "update-$offer"
  control '{"name": "popups", "content": []}' data
  render "update-$offer" update --host-url "$service"
done
start_service --scenario notices
export QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then launch=(xvfb-run -a); fi
for layout in top side wrap; do
  notice=$(jq -c --arg layout "$layout" '[.[] | select(.layout == $layout)]' "$scenarios/notices/popups.json")
  control "{\"name\": \"popups\", \"content\": $notice}" data
  render "notice-$layout" notice --host-url "$service" --ip-lookup-url "$service/json"
done
echo "rendered into $here"
