#!/bin/bash
# vdrx printer add, printer data, capabilities and printer remove with the built driver: a
# printer of each model gets its data values and default settings from the driver's printer
# events, answers the capability questions, and goes again; every refusal is one line.
here=$(dirname "$0")
. "$here/shell_test_support.sh"
root="$work/root"

expect "init" 0 "$vdrx" --root "$root" root init
models=$(sed -n 's/^\[\(VD [^]]*\)\]/\1/p' "$built_driver/VDRX.DAT")
[ -n "$models" ] || { echo "FAIL the built index file names no models"; exit 1; }

while IFS= read -r model; do
  expect "add $model" 0 "$vdrx" --root "$root" printer add "P $model" --model "$model"
  expect "data of $model" 0 "$vdrx" --root "$root" printer data "P $model" &&
    check "$model: colour module named" grep -Eq '^ColorModule3 +REG_SZ +"VDRKCMSU.DLL"$' "$work/out" &&
    check "$model: compression module named" grep -Eq '^CompressModule3 +REG_SZ +"VDRXSQMU.DLL"$' "$work/out" &&
    check "$model: default font" grep -Eq '^DefaultFont +REG_SZ +"[^"]+"$' "$work/out" &&
    check "$model: printer data flag first" [ "$(head -n 1 "$work/out" | cut -d' ' -f1)" = "PrinterData" ]
  expect "printers shows $model's defaults" 0 "$vdrx" --root "$root" printers &&
    check "$model: default settings listed" grep -Eq "^P $model +$model +FILE: +[A-Za-z]" "$work/out"
  expect "papers of $model" 0 "$vdrx" --root "$root" capabilities --printer "P $model" papers &&
    check "$model: A4 offered" grep -Eq '^ +9 +210.0 x  297.0 mm  A4$' "$work/out" &&
    check "$model: no user-defined row" bash -c "! grep -Eq '^ +264 ' '$work/out'"
  expect "raw papers of $model" 0 "$vdrx" --root "$root" capabilities --printer "P $model" papers --raw &&
    check "$model: raw A4" grep -Eq '^9 2100 2970 A4$' "$work/out"
  expect "bins of $model" 0 "$vdrx" --root "$root" capabilities --printer "P $model" bins &&
    check "$model: automatic selection first" grep -Eq '^ +7 ' <(head -n 1 "$work/out")
  expect "answers of $model" 0 "$vdrx" --root "$root" capabilities --printer "P $model" &&
    check "$model: copies" grep -Eq '^copies +999$' "$work/out" &&
    check "$model: version" grep -Eq '^version +1025$' "$work/out" &&
    check "$model: extents in mm" grep -Eq '^max extent +[0-9]+\.[0-9] x [0-9]+\.[0-9] mm$' "$work/out"
  expect "remove $model" 0 "$vdrx" --root "$root" printer remove "P $model"
  expect "data of removed $model" 1 "$vdrx" --root "$root" printer data "P $model" &&
    check "removed: one line" one_error_line
done <<<"$models"

expect "printers after removing" 0 "$vdrx" --root "$root" printers && check "none left" has "$out" "no printers"
expect "remove unknown" 1 "$vdrx" --root "$root" printer remove Nobody && check "remove unknown: one line" one_error_line
expect "remove without name" 2 "$vdrx" --root "$root" printer remove && check "remove usage: one line" one_error_line
expect "data without name" 2 "$vdrx" --root "$root" printer data && check "data usage: one line" one_error_line
expect "capabilities without printer" 2 "$vdrx" --root "$root" capabilities papers &&
  check "capabilities usage: one line" one_error_line
expect "capabilities of nobody" 1 "$vdrx" --root "$root" capabilities --printer Nobody &&
  check "capabilities unknown: one line" one_error_line
expect "capabilities unknown topic" 2 "$vdrx" --root "$root" capabilities --printer Nobody fonts &&
  check "unknown topic: one line" one_error_line

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all printer settings checks passed"
