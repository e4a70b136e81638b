#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed game from an unrelated
# directory, with nothing pointing at the source tree. Usage: install-check.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install-check.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/hushbox share/hushbox/content/hushbox-content share/hushbox/content/map.json \
         share/applications/hushbox.desktop share/icons/hicolor/scalable/apps/hushbox.svg; do
  [ -e "$prefix/$f" ] || { echo "install-check: $f was not installed" >&2; exit 1; }
done
grep -qx 'Exec=hushbox' "$prefix/share/applications/hushbox.desktop"
grep -qx 'Icon=hushbox' "$prefix/share/applications/hushbox.desktop"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/share/applications/hushbox.desktop"; fi

cd /
env -u HB_CONTENT_DIR "$prefix/bin/hushbox" --headless --frames 30 --seed 1 --data-dir "$prefix/data" >/dev/null
# The installed game is found on PATH as the desktop entry starts it.
env -u HB_CONTENT_DIR PATH="$prefix/bin:$PATH" hushbox tools validate-content >/dev/null
echo "install-check: the installed game runs from $prefix"
