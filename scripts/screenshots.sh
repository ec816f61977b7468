#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the program's windows, each with its window frame, under a private Xvfb with
# openbox. Needs xvfb, openbox, xdotool, xclip, x11-utils, imagemagick, fonts-noto-cjk and,
# for the dark pictures, adwaita-qt6.
#
# Usage: scripts/screenshots.sh [MOJIKORO [OUTDIR]]
#   The user guide's pictures (defaults: build/app/mojikoro, docs): the main window with a
#   decoded JIS text, the Dictionaries dialog with two registered dictionaries and the help.
# Usage: scripts/screenshots.sh --all [MOJIKORO [OUTDIR]]
#   Every window (the main window with a JIS text, with its longest caption and with its
#   Edit menu holding texts of two lines; Stored String Edit, Other Options, Dictionaries,
#   Dictionary Path with a long path, Create Word List and the help) at 1x, 1.5x and 2x
#   (QT_SCALE_FACTOR), under the dark Adwaita style and in Japanese (LANG=ja_JP.UTF-8, at 1x
#   and 2x), as WINDOW-VARIANT.png (defaults: build/app/mojikoro, build/screenshots). Look
#   at them: nothing may be cut or overlap.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
all=
if [ "${1:-}" = --all ]; then
  all=1
  shift
fi
mojikoro=$(readlink -f "${1:-$here/build/app/mojikoro}")
out=$(readlink -f "${2:-$here/${all:+build/screenshots}${all:-docs}}")
mkdir -p "$out"
[ -x "$mojikoro" ] || { echo "screenshots: no program at $mojikoro (run make build first)" >&2; exit 1; }
# shellcheck source=../tests/e2e/x_session.sh
source "$here/tests/e2e/x_session.sh"
window() {  # window TITLE-REGEX [NOT...]: the visible window of the program with that title
  # (xdotool reads a Japanese title as compound text, so "-" takes any window but the NOTs)
  local w='' regex=$1
  shift
  [ "$regex" = - ] && regex=.
  for _ in $(seq 50); do
    w=$(xdotool search --all --pid "$app" --onlyvisible --name "$regex" 2>/dev/null |
      grep -vxF -e 0 "${@/#/-e}" | head -n1 || true)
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
shoot_area() {  # shoot_area WIDTHxHEIGHT+X+Y NAME: a part of the screen (menus are windows of their own)
  sleep 0.5
  import -window root -crop "$1" +repage "PNG8:$out/$2"
  echo "wrote $out/$2 ($(stat -c %s "$out/$2") bytes)"
}
close_window() {
  xdotool windowclose "$1" 2>/dev/null || xdotool key --window "$1" Escape
  sleep 0.3
}

start_xvfb 1920x1200x24
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_openbox

# A program directory with two small dictionaries registered, as the Dictionaries dialog
# leaves them, and a long folder path for the picker.
template=$work/template dict=$work/dict
deep=$work/dictionaries/japanese-english/skk-and-edict/downloaded-in-december/large-ones
mkdir -p "$template" "$dict" "$deep"
{
  printf ';; okuri-nasi entries.\n'
  printf '%s\n' 'かな /仮名/' 'かんじ /漢字/感じ/幹事/' 'にほんご /日本語/'
} | iconv -f UTF-8 -t EUC-JP >"$dict/SKK-JISYO.S"
cp "$dict/SKK-JISYO.S" "$deep/SKK-JISYO.L"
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
} >"$template/MOJIKORO.INI"
{
  printf '%s\r\n' 'Mojikoro Word List:' 'よろしくお願いします  yoroshiku onegai shimasu' \
    '文字化け  mojibake: text shown in the wrong code' 'お世話になっております  (mail greeting)'
} | iconv -f UTF-8 -t CP932 >"$template/MOJIKORO.LST"

copy() { printf '%s' "$1" | xclip -selection clipboard -i; }
jis_mail() {
  printf '%s\r\n' 'お元気ですか。先日のメールを JIS のまま' 'いただきましたので、文字ころで読みました。' \
    '来週の会議は木曜日の午後二時からです。' | iconv -f UTF-8 -t ISO-2022-JP | xclip -selection clipboard -i
}

# start VARIANT ENV...: the program in a fresh copy of the program directory; sets app, main.
start() {
  local variant=$1
  shift
  prog=$work/prog-$variant
  rm -rf "$prog"
  cp -r "$template" "$prog"
  env "$@" "$mojikoro" --dir "$prog" >"$work/mojikoro-$variant.log" 2>&1 &
  app=$!
  pids+=("$app")
  main=$(window '^Mojikoro')
  xdotool windowactivate --sync "$main"
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
menu_keys() {  # menu_keys KEYS...: access keys in the main window
  xdotool windowactivate --sync "$main"
  xdotool key --delay 120 "$@"
}

guide() {
  start guide
  jis_mail
  wait_for 50 sh -c "xdotool getwindowname $main | grep -q JIS" || fail "the JIS text was not taken"
  shoot "$main" screenshot-main.png
  menu_keys alt+l m
  local manage
  manage=$(window '^Dictionaries$')
  shoot "$manage" screenshot-dictionaries.png
  close_window "$manage"
  menu_keys alt+h b
  shoot "$(window 'Basic Info')" screenshot-help.png
  stop
}

every_window() {  # every_window VARIANT ENV...
  local v=$1 w
  # The dialogs' titles, in the language of the run (the access keys are the same in both).
  local stored='^Stored String Edit$' other='^Other Options$' dictionaries='^Dictionaries$'
  local picker='^Dictionary Path$' creator='^Create Word List$' basic='Basic Info'
  case " $* " in
    *" LANG=ja_JP.UTF-8 "*)
      stored=- other=- dictionaries=- picker='' creator=- basic=- ;;
  esac
  start "$@"
  jis_mail
  wait_for 50 sh -c "xdotool getwindowname $main | grep -q JIS" || fail "$v: the JIS text was not taken"
  shoot "$main" "main-$v.png"

  # The longest caption the window has: a repaired text (Shift_JIS bytes read as Latin-1).
  copy "$(python3 -c 'print("お元気ですか。文字化けの例です。".encode("cp932").decode("latin-1"), end="")')"
  wait_for 50 sh -c "xdotool getwindowname $main | grep -q Repaired" || fail "$v: no repair"
  shoot "$main" "main-caption-$v.png"

  # The longest specified caption at the default width (a program directory of its own, so
  # that the default settings file is written).
  stop
  rm -rf "$template.default" && mkdir "$template.default"
  local keep=$template
  template=$template.default
  start "$@"
  template=$keep
  printf 'abc\x82' | xclip -selection clipboard -i  # a last high byte decides nothing
  wait_for 50 sh -c "xdotool getwindowname $main | grep -q Shift-JIS/EUC" || fail "$v: no Shift-JIS/EUC text"
  shoot "$main" "main-default-width-$v.png"
  stop
  start "$@"

  # History entries of two lines in the Edit menu, the window in the top left corner so
  # that the menu opens below it.
  menu_keys alt+o p t
  copy "$(printf 'First line of a mail\nand its second line')"
  sleep 0.4
  copy "$(printf 'Dear Tanaka-san,\nthank you for the files.')"
  sleep 0.4
  xdotool windowactivate --sync "$main"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu_keys alt+e
  shoot_area "$((WIDTH + 500))x$((HEIGHT + 700))+0+0" "edit-menu-$v.png"
  xdotool key Escape Escape
  sleep 0.3

  menu_keys alt+s e
  w=$(window "$stored" "$main")
  shoot "$w" "stored-strings-$v.png"
  close_window "$w"

  menu_keys alt+o o
  w=$(window "$other" "$main")
  shoot "$w" "other-options-$v.png"
  close_window "$w"

  menu_keys alt+l m
  local manage
  manage=$(window "$dictionaries" "$main")
  shoot "$manage" "dictionaries-$v.png"
  # Set... has no access key in Japanese, whose narrow button holds no "(S)".
  if [ -n "$picker" ]; then
    xdotool windowactivate --sync "$manage"
    xdotool key --delay 120 alt+s
    w=$(window "$picker")
    xdotool windowactivate --sync "$w"
    # A long folder typed into the path box (it has the focus), and its file chosen: the
    # label shows the path with its middle left out, the file name in view.
    xdotool type --delay 5 "$deep"
    xdotool key Return
    sleep 0.3
    xdotool key --delay 100 shift+Tab Down  # to the file list, its first file
    shoot "$w" "dictionary-path-$v.png"
    close_window "$w"
  fi
  xdotool windowactivate --sync "$manage"
  xdotool key --delay 120 alt+n
  w=$(window "$creator" "$main" "$manage")
  shoot "$w" "create-word-list-$v.png"
  close_window "$w"
  close_window "$manage"

  menu_keys alt+h b
  shoot "$(window "$basic" "$main")" "help-$v.png"
  stop
}

if [ -z "$all" ]; then
  guide
  exit 0
fi
every_window 1x QT_SCALE_FACTOR=1
every_window 1.5x QT_SCALE_FACTOR=1.5
every_window 2x QT_SCALE_FACTOR=2
every_window dark QT_SCALE_FACTOR=1 QT_STYLE_OVERRIDE=Adwaita-Dark
every_window ja QT_SCALE_FACTOR=1 LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
every_window ja-2x QT_SCALE_FACTOR=2 LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
