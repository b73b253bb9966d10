#!/bin/sh
# Seeds for fuzz_wordproc from folders of real documents: each Word file
# behind the selector bytes 3 (the Word reader) and 2 (a whole open), each
# WordPerfect file behind 1 (the WordPerfect reader) and 2. The first byte of
# a file tells which it is, not its name.
#   fuzz/seeds.sh OUT FOLDER...
set -e
out="$1"
shift
mkdir -p "$out"
for folder in "$@"; do
    for f in "$folder"/*; do
        [ -f "$f" ] || continue
        head=$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')
        case "$head" in
        d0cf11e0) kinds="3 2" ;;
        ff575043) kinds="1 2" ;;
        *) case "$f" in *.doc|*.wp|*.wpd|*.WPD) kinds="1 2" ;; *) continue ;; esac ;;
        esac
        name=$(basename "$f")
        for k in $kinds; do
            { printf "\\$(printf %o "$k")"; cat "$f"; } > "$out/$k-$name"
        done
    done
done
ls "$out" | wc -l
