#!/bin/bash
# vdrx properties with the built driver: a person selects A3 and short-edge printing on the
# Setup page and presses OK; the sheet reports the changed fields, writes the DEVMODE and a
# picture of every page, and `vdrx devmode` shows the new values. Every refusal is one line.
here=$(dirname "$0")
. "$here/shell_test_support.sh"
root="$work/root"
model="VD Rastix C3500"

expect "init" 0 "$vdrx" --root "$root" root init
expect "add" 0 "$vdrx" --root "$root" printer add "Office" --model "$model"

expect "A3 and short edge" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do "select:112=A3" --do "select:131=Short edge" --do ok --snapshot "$work/pictures" --out "$work/dm.bin" &&
  check "closed with OK" has "$out" "the sheet closed with OK" &&
  check "paper changed" grep -Eq '^dmPaperSize +[0-9]+ -> 8$' "$work/out" &&
  check "duplex changed" grep -Eq '^dmDuplex +[0-9]+ -> 3$' "$work/out" &&
  check "three pages pictured" bash -c "ls '$work/pictures' | grep -c 'page' | grep -qx 3" &&
  check "DEVMODE written" [ "$(stat -c %s "$work/dm.bin")" -eq 1724 ]
expect "devmode shows them" 0 "$vdrx" --root "$root" devmode --printer "Office" --merge "$work/dm.bin" &&
  check "A3" grep -Eq '^dmPaperSize +8$' "$work/out" &&
  check "short edge" grep -Eq '^dmDuplex +3$' "$work/out"

expect "cancel changes nothing" 0 "$vdrx" --root "$root" properties --printer "Office" --do "select:112=A5" --do cancel &&
  check "closed with Cancel" has "$out" "the sheet closed with Cancel" &&
  check "no field changed" bash -c "! grep -q -- '->' '$work/out'"

expect "tray click pictured" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do "clickat:150=60,52" --do snapshot --do cancel --snapshot "$work/click" &&
  check "a picture after the click" [ -f "$work/click/4-now.png" ]

expect "saved setting chosen back" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do "select:112=A3" --do "click:142" --do "type:2111=Big paper" --do ok \
  --do "select:141=Default settings" --do "select:141=Big paper" --do snapshot --do ok --snapshot "$work/setting" &&
  check "A3 back from the saved setting" grep -Eq '^dmPaperSize +[0-9]+ -> 8$' "$work/out" &&
  check "the saved setting chosen" grep -Eq '^wDriverSettingIndex +[0-9]+ -> 2$' "$work/out" &&
  check "the Setup page pictured with it" bash -c "ls '$work/setting' | grep -q -- '-now.png$'"
# The layout options dialog: a custom poster of 3 x 4 sheets, a custom poster cancelled after
# its rows changed, and the driver reduction option; each dialog pictured.
expect "custom poster" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do "select:121=Poster" --do click:122 --do pick:761=3 --do click:762 --do pick:822=2 --do pick:824=3 \
  --do ok --do ok --do ok --snapshot "$work/poster" &&
  check "custom tiles" grep -Eq '^dwPosterTiles +[0-9-]+ -> -1$' "$work/out" &&
  check "columns entry + 1" grep -Eq '^dwPosterColumns +[0-9]+ -> 3$' "$work/out" &&
  check "rows entry + 1" grep -Eq '^dwPosterRows +[0-9]+ -> 4$' "$work/out" &&
  check "layout dialog pictured" bash -c "ls '$work/poster' | grep -q 'Poster.png'" &&
  check "poster dialog pictured" bash -c "ls '$work/poster' | grep -q 'Custom-Poster.png'"
expect "custom poster cancelled" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do "select:121=Poster" --do click:122 --do pick:761=3 --do click:762 --do pick:824=3 \
  --do cancel --do ok --do ok &&
  check "rows kept" bash -c "! grep -q '^dwPosterRows .*->' '$work/out'" &&
  check "custom size kept" grep -Eq '^dwEnlarge +[0-9]+ -> 3$' "$work/out"
expect "driver reduction" 0 "$vdrx" --root "$root" properties --printer "Office" \
  --do click:122 --do click:2682 --do ok --do ok &&
  check "option on" grep -Eq '^wColorOption4 +0 -> 1$' "$work/out"

expect "printer sheet" 0 "$vdrx" --root "$root" properties --printer "Office" --device --do ok &&
  check "printer sheet closed with OK" has "$out" "the printer sheet closed with OK"

expect "no such printer" 1 "$vdrx" --root "$root" properties --printer "Nobody" && check "no printer: one line" one_error_line
expect "no printer named" 2 "$vdrx" --root "$root" properties && check "usage: one line" one_error_line
expect "bad action" 2 "$vdrx" --root "$root" properties --printer "Office" --do "jump:112" &&
  check "bad action: one line" one_error_line
expect "no such control" 1 "$vdrx" --root "$root" properties --printer "Office" --do "click:999" &&
  check "no control: one line" one_error_line
expect "no such item" 1 "$vdrx" --root "$root" properties --printer "Office" --do "select:112=Papyrus" &&
  check "no item: one line" one_error_line

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all properties checks passed"
