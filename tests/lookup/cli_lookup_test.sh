#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojiconv lookup end to end: output bytes, caption, exit status and encodings.
set -u
mojiconv=${1:?path to mojiconv}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected [$2] got [$3]"
        fail=1
    fi
}

printf 'Mojikoro Word List:\r\nabc word\r\n' > "$dir/WORDS.LST"
printf 'HEADER\nabc 1\nabd 2\n' > "$dir/plain.txt"
# EUC: HEADER, then "<two kanji> kanji"
printf 'HEADER\n\xb4\xc1\xbb\xfa kanji\n' > "$dir/euc.txt"
# Shift_JIS for the same two kanji
kanji_sjis=$'\x8a\xbf\x8e\x9a'
kanji_utf8=$'\xe6\xbc\xa2\xe5\xad\x97'

out=$("$mojiconv" lookup --wordlist "$dir/WORDS.LST" --dict "$dir/plain.txt" --dict "$dir/euc.txt:EUC" abc 2>"$dir/err" | od -An -c | tr -s ' \n' ' ')
check "all sources" "$(printf 'WL: abc word\r\nD1: abc 1\r\n*** NO MATCHES IN DICT2 ***\r\n' | od -An -c | tr -s ' \n' ' ')" "$out"
check "caption" "Mojikoro Lookup:  abc   2 hits" "$(cat "$dir/err")"

out=$("$mojiconv" lookup --dict "$dir/euc.txt:EUC" "$kanji_utf8" 2>"$dir/err"); status=$?
check "euc utf8 output" "D1: $kanji_utf8 kanji"$'\r' "$out"
check "euc status" 0 "$status"
check "euc caption" "Mojikoro Lookup:  $kanji_utf8   1 hit" "$(cat "$dir/err")"

out=$("$mojiconv" lookup --from sjis --to sjis --dict "$dir/euc.txt:EUC" "$kanji_sjis" 2>/dev/null | od -An -tx1 | tr -d ' \n')
check "raw shift_jis" "44313a208abf8e9a206b616e6a690d0a" "$out"

# A colon that names no encoding belongs to the file name; such a dictionary is SJIS.
cp "$dir/plain.txt" "$dir/a:b"
out=$("$mojiconv" lookup --dict "$dir/a:b" abd 2>/dev/null)
check "colon in name" "D1: abd 2"$'\r' "$out"

"$mojiconv" lookup --dict "$dir/plain.txt" zzz >/dev/null 2>&1; check "no hits status" 1 $?
"$mojiconv" lookup --dict "$dir/missing.txt" abc >/dev/null 2>&1; check "missing dict status" 2 $?
"$mojiconv" lookup --wordlist "$dir/missing.LST" abc >/dev/null 2>&1; check "missing word list status" 2 $?
"$mojiconv" lookup --dict "$dir/plain.txt" >/dev/null 2>&1; check "no phrase status" 2 $?
"$mojiconv" lookup --dict "$dir/plain.txt" "  " >/dev/null 2>&1; check "blank phrase status" 2 $?
"$mojiconv" lookup --max-hits 40000 --dict "$dir/plain.txt" abc >/dev/null 2>&1; check "max-hits range" 2 $?
"$mojiconv" lookup --threshold -1 --dict "$dir/plain.txt" abc >/dev/null 2>&1; check "threshold range" 2 $?
"$mojiconv" lookup --to latin1 abc >/dev/null 2>&1; check "bad --to" 2 $?
args=(); for i in 1 2 3 4 5 6 7 8 9 10; do args+=(--dict "$dir/plain.txt"); done
"$mojiconv" lookup "${args[@]}" abc >/dev/null 2>&1; check "ten dictionaries" 2 $?

# Nine dictionaries are slots 1 to 9; the hit limit is shared and reported per slot.
args=(); for i in 1 2 3 4 5 6 7 8 9; do args+=(--dict "$dir/plain.txt"); done
out=$("$mojiconv" lookup --max-hits 2 "${args[@]}" ab 2>/dev/null | tr -d '\r' | tail -n 2)
check "limit lines" "*** TOO MANY HITS; DICTIONARY 8 NOT SEARCHED ***
*** TOO MANY HITS; DICTIONARY 9 NOT SEARCHED ***" "$out"

# The sorted method from the command line: threshold 0 searches every file sorted.
out=$("$mojiconv" lookup --threshold 0 --dict "$dir/plain.txt" abd 2>/dev/null)
check "sorted" "D1: abd 2"$'\r' "$out"

out=$("$mojiconv" lookup abc 2>/dev/null); status=$?
check "nothing selected" "*** NO DICTIONARIES SELECTED ***" "$out"
check "nothing selected status" 1 "$status"

[ $fail = 0 ] && echo "all mojiconv lookup checks passed"
exit $fail
