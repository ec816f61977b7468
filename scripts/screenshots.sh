#!/usr/bin/env bash
# Makes the user guide's pictures again: the main window with a decoded JIS text, the
# Dictionaries dialog with two registered dictionaries and the help window, each with its
# window frame, under a private Xvfb with openbox. Needs xvfb, openbox, xdotool, xclip,
# x11-utils, imagemagick and fonts-noto-cjk.
# Usage: scripts/screenshots.sh [MOJIKORO [OUTDIR]]   (defaults: build/app/mojikoro, docs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mojikoro=$(readlink -f "${1:-$here/build/app/mojikoro}")
out=$(readlink -f "${2:-$here/docs}")
mkdir -p "$out"
[ -x "$mojikoro" ] || { echo "screenshots: no program at $mojikoro (run make build first)" >&2; exit 1; }
# shellcheck source=../tests/e2e/x_session.sh
source "$here/tests/e2e/x_session.sh"
window() {  # window TITLE-REGEX: the visible window of the program with that title
  local w=
  for _ in $(seq 50); do
    w=$(xdotool search --all --pid "$app" --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window '$1'"
}
shoot() {  # shoot WINDOW NAME: the window with its frame, as a small palette PNG
  sleep 0.5
  import -frame -window "$1" "PNG8:$out/$2"
  echo "wrote $out/$2 ($(stat -c %s "$out/$2") bytes)"
}

start_xvfb
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_openbox

# A program directory with two small dictionaries registered, as the Dictionaries dialog
# leaves them.
prog=$work/prog dict=$work/dict
mkdir -p "$prog" "$dict"
{
  printf ';; okuri-nasi entries.\n'
  printf '%s\n' 'かな /仮名/' 'かんじ /漢字/感じ/幹事/' 'にほんご /日本語/'
} | iconv -f UTF-8 -t EUC-JP >"$dict/SKK-JISYO.S"
{
  printf '%s\n' '　？？？ /EDICT, EDRDG/' '仮名 [かな] /(n) kana/' '漢字 [かんじ] /(n) Chinese characters/kanji/'
} | iconv -f UTF-8 -t EUC-JP >"$dict/edict"
{
  printf '%s\r\n' "[Preferences]" "Window height=2400" "Window width=6600" "Add ESC chars=False" \
    "Always on top=False" "Window position=bottom right" "Auto lookup=False" "AutoFEPoff=False" \
    "AutoGrow=False" "Systemwide hotkey=None" "" "[Dictionaries]" \
    "Dictionary size threshold=200" "Maximum hits=50" "Word list name=MOJIKORO.LST" "Word list=True"
  printf '%s\r\n' "Dictionary1=True" "Dictionary1 Path=$dict/SKK-JISYO.S" \
    "Dictionary1 Description=SKK dictionary" "Dictionary1 Encoding=EUC"
  printf '%s\r\n' "Dictionary2=True" "Dictionary2 Path=$dict/edict" \
    "Dictionary2 Description=EDICT glossary" "Dictionary2 Encoding=EUC"
  for n in 3 4 5 6 7 8 9; do
    printf '%s\r\n' "Dictionary$n=False" "Dictionary$n Path=" "Dictionary$n Description=" \
      "Dictionary$n Encoding="
  done
} >"$prog/MOJIKORO.INI"

{
  printf '%s\r\n' 'Mojikoro Word List:' 'よろしくお願いします  yoroshiku onegai shimasu' \
    '文字化け  mojibake: text shown in the wrong code' 'お世話になっております  (mail greeting)'
} | iconv -f UTF-8 -t CP932 >"$prog/MOJIKORO.LST"

"$mojikoro" --dir "$prog" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=("$app")
main=$(window '^Mojikoro')
# A mail text in JIS, as another program would copy it.
printf '%s\r\n' 'お元気ですか。先日のメールを JIS のまま' 'いただきましたので、文字ころで読みました。' \
  '来週の会議は木曜日の午後二時からです。' | iconv -f UTF-8 -t ISO-2022-JP | xclip -selection clipboard -i
wait_for 50 sh -c "xdotool getwindowname $main | grep -q JIS" || fail "the JIS text was not taken"
shoot "$main" screenshot-main.png

xdotool windowactivate --sync "$main"
xdotool key --delay 100 alt+l m
manage=$(window '^Dictionaries$')
shoot "$manage" screenshot-dictionaries.png
xdotool windowclose "$manage" 2>/dev/null || xdotool key --window "$manage" Escape

xdotool windowactivate --sync "$main"
xdotool key --delay 100 alt+h b
help=$(window 'Basic Info')
shoot "$help" screenshot-help.png
