#!/usr/bin/env bash
# Renders the splash, the consent dialog and the main screen in both themes and both languages
# into this folder. Usage: docs/screenshots/render.sh [path/to/corvavpn]
# Offscreen by default; run under `xvfb-run -a` with QT_QPA_PLATFORM=xcb for OpenGL.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:-$here/../../build/src/app/corvavpn}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

for screen in splash consent main mine mine-signed-in signin signup reset account account-signed-in profile; do
  for theme in light dark; do
    for lang in en zh; do
      args=(--screenshot "$here/$screen-$theme-$lang.png" --screen "$screen" --lang "$lang" --size 420x780)
      if [ "$theme" = dark ]; then args+=(--dark); fi
      "$program" "${args[@]}"
    done
  done
done
echo "rendered into $here"
