#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojiconv lookup in real sorted dictionaries (SKK-JISYO.L from skkdic, EDICT from edict,
# both EUC-JP, sorted in byte order) lists the same first lines as look(1), the headword
# first. look's lines are EUC; they are turned into Shift_JIS by mojiconv's own filter so
# that only the choice of lines is compared.
set -u
mojiconv=${1:?path to mojiconv}
export LC_ALL=C
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
for source in /usr/share/skk/SKK-JISYO.L /usr/share/edict/edict; do
    if [ ! -r "$source" ]; then
        echo "FAIL $source is missing (packages skkdic and edict)"
        exit 1
    fi
    sorted="$dir/$(basename "$source").sorted"
    sort "$source" > "$sorted"
    for max in 50 400; do
        for phrase in e し にほん 日本; do
            key=$(printf '%s' "$phrase" | iconv -f UTF-8 -t EUC-JP)
            look "$key" "$sorted" | head -n "$max" | "$mojiconv" euc2sjis | sed 's/^/D1: /' > "$dir/want"
            [ -s "$dir/want" ] || echo '*** NO MATCHES IN DICT1 ***' > "$dir/want"
            "$mojiconv" lookup --max-hits "$max" --dict "$sorted:EUC" --to sjis "$phrase" \
                2>/dev/null | tr -d '\r' > "$dir/got"
            if ! cmp -s "$dir/want" "$dir/got"; then
                echo "FAIL $(basename "$source") '$phrase' (max $max): not the lines look lists"
                diff "$dir/want" "$dir/got" | head -n 6 | iconv -f CP932 -t UTF-8 -c
                fail=1
            fi
        done
    done
done
[ $fail = 0 ] && echo "mojiconv lookup lists what look lists in SKK-JISYO.L and EDICT"
exit $fail
