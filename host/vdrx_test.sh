#!/usr/bin/env bash
# vdrx from a user's side: commands run in temporary roots, checked by exit code and output.
# Arguments: the vdrx binary, the build's driver folder.
. "$(dirname "$0")/shell_test_support.sh" "$@"

# A small driver of two models.
driver="$work/driver"
mkdir -p "$driver"
printf '[Common]\r\nInitDataFile1=VDRXGLB.DAT\r\n[General]\r\n[Model One]\r\n[Model Two]\r\n' >"$driver/VDRX.DAT"
for f in VDRX_UM.so VDRX_UI.so VDRKCMSU.so ONE.CAP; do echo "$f" >"$driver/$f"; done
root="$work/root"

expect "help" 0 "$vdrx" --help &&
  check "help lists the commands" has "$out" "root init" && check "help lists printer add" has "$out" "printer add" &&
  check "help lists printers" has "$out" "printers"
expect "no command" 2 "$vdrx"
expect "unknown command" 2 "$vdrx" frobnicate && check "unknown command: one line" one_error_line &&
  check "unknown command named" has "$err" "frobnicate"
expect "command help" 0 "$vdrx" printer add --help && check "command help shows usage" has "$out" "--model MODEL"

expect "printers before init" 2 "$vdrx" --root "$root" printers && check "no root: one line" one_error_line &&
  check "no root says what to do" has "$err" "vdrx root init"
expect "init with a missing driver" 2 "$vdrx" --root "$root" root init --driver "$work/nothing" &&
  check "missing driver: one line" one_error_line
expect "init" 0 "$vdrx" --root "$root" root init --driver "$driver" &&
  check "init lists the models" has "$out" "models: Model One, Model Two"
[ -f "$root/WINDOWS/system32/spool/drivers/w32x86/3/ONE.CAP" ] || { echo "FAIL driver files not installed"; failures=$((failures + 1)); }

expect "unknown model" 2 "$vdrx" --root "$root" printer add Office --model "Model Nine" &&
  check "unknown model: one line" one_error_line && check "unknown model lists the known" has "$err" "known models: Model One, Model Two"
expect "add without model" 2 "$vdrx" --root "$root" printer add Office && check "no model: one line" one_error_line
expect "add without name" 2 "$vdrx" --root "$root" printer add --model default
expect "unknown option" 2 "$vdrx" --root "$root" printer add Office --model default --colour && check "unknown option: one line" one_error_line
expect "bad printer name" 2 "$vdrx" --root "$root" printer add "a,b" --model default && check "bad name: one line" one_error_line
expect "add default model" 0 "$vdrx" --root "$root" printer add "Front Office" --model default &&
  check "add reports the model" has "$out" "model Model One"
expect "add again" 1 "$vdrx" --root "$root" printer add "Front Office" --model default &&
  check "exists: one line" one_error_line && check "exists suggests --replace" has "$err" "--replace"
expect "replace" 0 "$vdrx" --root "$root" printer add "Front Office" --model "model two" --port LPT1: --replace
expect "second printer through VDRX_ROOT" 0 env VDRX_ROOT="$root" "$vdrx" printer add Back --model default
expect "refresh keeps printers" 0 "$vdrx" --root "$root" root init --driver "$driver"
expect "printers" 0 "$vdrx" --root "$root" printers &&
  check "header" has "$out" "NAME" &&
  check "replaced printer row" grep -Eq '^Front Office +Model Two +LPT1: +- +- +- +-$' "$work/out" &&
  check "second printer row" grep -Eq '^Back +Model One +FILE:' "$work/out" &&
  check "two printers" [ "$(wc -l <"$work/out")" -eq 3 ]

# The build's own driver folder is the default.
expect "init with the built driver" 0 "$vdrx" --root "$work/built-root" root init &&
  check "built driver has models" has "$out" "models: " && check "built driver folder named" has "$out" "$built_driver"

# The default DEVMODE of a printer of the built driver, written out and merged back.
built_root="$work/built-root"
expect "devmode without printer" 2 "$vdrx" --root "$built_root" devmode && check "no printer: one line" one_error_line
expect "devmode of an unknown printer" 1 "$vdrx" --root "$built_root" devmode --printer Nobody &&
  check "unknown printer: one line" one_error_line && check "unknown printer named" has "$err" "Nobody"
built_model=$(sed -n 's/^\[\(VD [^]]*\)\]/\1/p' "$built_driver/VDRX.DAT" | head -n 1)
expect "printer of the built driver" 0 "$vdrx" --root "$built_root" printer add Desk --model "$built_model"
expect "devmode" 0 "$vdrx" --root "$built_root" devmode --printer Desk --out "$work/desk.dm" &&
  check "devmode names the model" grep -Eq "^szModelName +\"$built_model\"$" "$work/out" &&
  check "devmode shows the header" grep -Eq '^dmDriverExtra +1504 ' "$work/out" &&
  check "devmode shows the last field" grep -Eq '^wIgnoreDCS +' "$work/out" &&
  check "devmode writes 1724 bytes" [ "$(wc -c <"$work/desk.dm")" -eq 1724 ]
cp "$work/out" "$work/desk.txt"
expect "devmode merged with its own output" 0 "$vdrx" --root "$built_root" devmode --printer Desk --merge "$work/desk.dm" &&
  check "merge keeps the copies" grep -Eq "^$(grep -E '^dmCopies ' "$work/desk.txt")$" "$work/out"
head -c 300 /dev/urandom >"$work/junk.dm"
expect "devmode merged with garbage" 0 "$vdrx" --root "$built_root" devmode --printer Desk --merge "$work/junk.dm" &&
  check "garbage keeps the model" grep -Eq "^szModelName +\"$built_model\"$" "$work/out"
expect "devmode merge of a missing file" 1 "$vdrx" --root "$built_root" devmode --printer Desk --merge "$work/none.dm" &&
  check "missing file: one line" one_error_line

# Where pages land, for a printer of the built driver; --set takes the names vdrx devmode prints.
expect "layout" 0 "$vdrx" --root "$built_root" layout --printer Desk &&
  check "layout shows the logical page" grep -Eq '^logical page +[0-9]+ x [0-9]+ pixels' "$work/out" &&
  check "layout shows four sides" [ "$(grep -c '^side ' "$work/out")" -eq 4 ]
expect "layout 4-up" 0 "$vdrx" --root "$built_root" layout --printer Desk --set dwMultiPage=2 &&
  check "4-up: four pages a side" [ "$(grep -c '^  page ' "$work/out")" -eq 16 ]
expect "layout without printer" 2 "$vdrx" --root "$built_root" layout && check "layout usage: one line" one_error_line
expect "layout of an unknown printer" 1 "$vdrx" --root "$built_root" layout --printer Nobody &&
  check "unknown printer: one line" one_error_line
expect "layout with an unknown field" 2 "$vdrx" --root "$built_root" layout --printer Desk --set wNoSuch=1 &&
  check "unknown field: one line" one_error_line
expect "layout with a value out of range" 2 "$vdrx" --root "$built_root" layout --printer Desk --set dmScale=40000 &&
  check "out of range: one line" one_error_line
expect "layout with a text field" 2 "$vdrx" --root "$built_root" layout --printer Desk --set szModelName=1 &&
  check "text field: one line" one_error_line
expect "layout with a set lacking its value" 2 "$vdrx" --root "$built_root" layout --printer Desk --set dmScale &&
  check "set without value: one line" one_error_line

# A picture of the sample dialog, and of a dialog a module lacks.
expect "ui snapshot" 0 "$vdrx" --root "$root" ui snapshot "$work/dialog.png" &&
  check "snapshot is a PNG" [ "$(head -c 4 "$work/dialog.png" | od -An -tx1 | tr -d ' ')" = "89504e47" ]
expect "ui snapshot without a file" 2 "$vdrx" --root "$root" ui snapshot && check "snapshot usage: one line" one_error_line
expect "ui snapshot of a missing module" 1 "$vdrx" --root "$root" ui snapshot "$work/none.png" --module NOSUCH.DLL --dialog 100 &&
  check "missing module: one line" one_error_line

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all vdrx checks passed"
