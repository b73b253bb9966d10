#!/bin/sh
# Regenerates the accuracy corpus (tools/wordproc/corpus: generated .doc
# through LibreOffice and generated WordPerfect 5.1) and its reference
# figures (tools/wordproc/reference.json: LibreOffice's per-paragraph line
# counts). Needs soffice and python3-uno (system python3).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"
python3 "$here/docgen.py" corpus "$work" "${1:-40}"
soffice --headless --convert-to doc --outdir "$out" "$work"/*.fodt >/dev/null 2>&1
python3 "$here/wp5writer.py" corpus "$out" "${2:-12}"
/usr/bin/python3 "$here/lo_lines.py" "$out"/*.doc "$out"/*.wpd > "$here/reference.json"
