#!/bin/sh
# Regenerates the document engine's test fixtures in tests/fixtures/wordproc:
# .doc through LibreOffice from generated flat ODF, .wpd by our WordPerfect writer.
# Needs soffice (libreoffice-writer-nogui); the tests themselves do not.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../tests/fixtures/wordproc"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
python3 "$here/docgen.py" fixtures "$work"
soffice --headless --convert-to doc --outdir "$work" "$work"/*.fodt >/dev/null
cp "$work"/*.doc "$out"/
python3 "$here/wp5writer.py" fixtures "$out"
python3 "$here/wp6writer.py" fixtures "$out"
python3 "$here/wpmacwriter.py" fixtures "$out"
ls -l "$out"
