#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in BUILD_DIR, shows its control data, unpacks it
# into a scratch root and checks that the programs, the desktop entry, the
# icons and the AppStream metadata are where the desktop entry says.
# Usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vantrel_*.deb | head -n 1)
dpkg-deb --info "$deb"

# Debian's own judgement of the package; information tags are shown but
# pass.
lintian --display-info --fail-on error,warning "$deb" ||
  { echo "check-package: lintian finds errors or warnings" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

fail() { echo "check-package: $*" >&2; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libstdc++6 libc6 libcups2 libpq5 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

desktop="$root/usr/share/applications/com.vantrel.I2of5.desktop"
[[ -f $desktop ]] || fail "no desktop entry"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[[ -x "$root/usr/bin/$exec_name" ]] || fail "Exec=$exec_name is not in /usr/bin"
[[ -x "$root/usr/bin/vantrel-seq" ]] || fail "no /usr/bin/vantrel-seq"
for page in vantrel vantrel-seq; do
  [[ -f "$root/usr/share/man/man1/$page.1.gz" ]] || fail "no manual page for $page"
done
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png"
  [[ -f $png ]] || fail "no ${size}px icon for Icon=$icon_name"
done
metainfo="$root/usr/share/metainfo/com.vantrel.I2of5.metainfo.xml"
[[ -f $metainfo ]] || fail "no AppStream metadata"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" \
  "$metainfo" || fail "metadata does not launch the desktop entry"
grep -q "<binary>$exec_name</binary>" "$metainfo" ||
  fail "metadata does not name the program"

# The unpacked command-line tool runs from its new place.
[[ $("$root/usr/bin/vantrel-seq" --name 5 12) == "Dados-005-a-012" ]] ||
  fail "the packaged vantrel-seq does not run"
echo "check-package: $(basename "$deb") passes lintian and installs the programs, manual pages, desktop entry, icons and metadata"
