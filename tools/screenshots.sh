#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/window-en.png and docs/window-zh.png: the window on a virtual X display the size
# of the designed window, fed by two simulated scanners, with settings and data folders of its own so
# that nothing the user remembered shows up (and nothing is remembered for the user).
# Usage: tools/screenshots.sh [BUILD]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
for lang in en zh; do
    XDG_CONFIG_HOME=$config XDG_DATA_HOME=$config xvfb-run -a -s "-screen 0 780x530x24" bash -c '
        "$1" --simulate=2 --lang "$2" &
        app=$!
        sleep 6
        import -window root "$3"
        kill "$app"
        wait "$app" || true
    ' screenshots "$build/app/quorrel" "$lang" "docs/window-$lang.png"
done
