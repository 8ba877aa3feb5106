#!/usr/bin/env bash
# Fetches the embedded font "Fredoka SemiBold" (SIL Open Font License) from the
# npm registry into build-deps/fonts/ (git-ignored) and checks both files
# against the checksums recorded here. Runs again harmlessly: files that are
# already present and correct are kept.
set -euo pipefail

package="@expo-google-fonts/fredoka"
version="0.4.1"
font_sha256="021e30b2bb317fa3618bad84289179f93c9607220cbf9a77ff3f83d7688e43a8"
licence_sha256="5c9e7eee5c6b25f4b05b8d53b2e470ea4962f9ced742d044a98f7d95d1375bab"

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${repo}/build-deps/fonts"
font="${dest}/Fredoka_600SemiBold.ttf"
licence="${dest}/LICENSE_FONT"

matches() { [ -f "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]; }

if matches "$font" "$font_sha256" && matches "$licence" "$licence_sha256"; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent --cache "$work/npm-cache" "${package}@${version}" >/dev/null)
tar -xzf "$work"/*.tgz -C "$work" package/600SemiBold/Fredoka_600SemiBold.ttf package/LICENSE_FONT

for pair in "600SemiBold/Fredoka_600SemiBold.ttf:${font_sha256}" "LICENSE_FONT:${licence_sha256}"; do
    file="$work/package/${pair%%:*}"
    if ! matches "$file" "${pair##*:}"; then
        echo "fetch-font: checksum mismatch for ${pair%%:*} from ${package}@${version}" >&2
        exit 1
    fi
done

mkdir -p "$dest"
cp "$work/package/600SemiBold/Fredoka_600SemiBold.ttf" "$font"
cp "$work/package/LICENSE_FONT" "$licence"
echo "fetch-font: ${package}@${version} -> ${dest}"
