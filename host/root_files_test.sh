#!/usr/bin/env bash
# The root's files from a user's side: a damaged or unreadable spooler database is reported and
# kept, and every printer that was readable survives listing, adding and a root refresh; printers
# added by many vdrx processes at once all survive.
# Arguments: the vdrx binary, the build's driver folder.
. "$(dirname "$0")/shell_test_support.sh" "$@"

# A small driver of two models.
driver="$work/driver"
mkdir -p "$driver"
printf '[Common]\r\nInitDataFile1=VDRXGLB.DAT\r\n[General]\r\n[Model One]\r\n[Model Two]\r\n' >"$driver/VDRX.DAT"
for f in VDRX_UM.so VDRX_UI.so VDRKCMSU.so ONE.CAP; do echo "$f" >"$driver/$f"; done

# make_root DIR: a root with the printers Front and then Back.
make_root() {
  "$vdrx" --root "$1" root init --driver "$driver" >/dev/null &&
    "$vdrx" --root "$1" printer add Front --model default >/dev/null &&
    "$vdrx" --root "$1" printer add Back --model default >/dev/null
}
database_of() { find "$1" -name spooler.db | head -n 1; }
# listed ROOT NAME: the printer is a row of 'vdrx printers' (whatever the exit code).
listed() { "$vdrx" --root "$1" printers 2>/dev/null | grep -Eq "^$2 "; }

# Damage done to a database holding Front and then Back: name, what is done, printers left.
flip_bit_in_back() { sed -i 's/^name =Back$/name =Bcck/' "$1"; }  # 'a' to 'c' is one bit
cut_inside_back() { head -c "$(($(grep -bo 'name =Back' "$1" | cut -d: -f1) + 8))" "$1" >"$1.cut" && mv "$1.cut" "$1"; }
unknown_key() { sed -i '2a colour-profile =x' "$1"; }
emptied() { : >"$1"; }
unreadable() { chmod 000 "$1"; }
damages=("bit flip|flip_bit_in_back|Front" "truncation|cut_inside_back|Front" "unknown key|unknown_key|Front Back"
  "empty file|emptied|")
if [ "$(id -u)" -ne 0 ]; then damages+=("unreadable file|unreadable|Front Back"); fi
# Commands run on the damaged root: name, arguments, exit code expected (readable, unreadable).
commands=("list|printers|1|1" "add|printer add New --model default|0|1" "root init|root init --driver $driver|0|1")

n=0
for damage in "${damages[@]}"; do
  IFS='|' read -r damage_name damage_step survivors <<<"$damage"
  for command in "${commands[@]}"; do
    IFS='|' read -r command_name command_args code_readable code_unreadable <<<"$command"
    n=$((n + 1))
    root="$work/root$n"
    case_name="$damage_name, $command_name"
    make_root "$root" || { echo "FAIL $case_name: cannot make the root"; failures=$((failures + 1)); continue; }
    db=$(database_of "$root")
    $damage_step "$db"
    code=$code_readable
    [ "$damage_step" = unreadable ] && code=$code_unreadable
    # shellcheck disable=SC2086
    expect "$case_name" "$code" "$vdrx" --root "$root" $command_args &&
      check "$case_name: the database is named" has "$err" "$db"
    if [ "$damage_step" = unreadable ]; then
      chmod 644 "$db"
      check "$case_name: the file is left alone" [ ! -e "$db.damaged" ]
    else
      check "$case_name: the original is kept" [ -e "$db.damaged" ]
    fi
    for printer in $survivors; do
      check "$case_name: $printer survives" listed "$root" "$printer"
    done
    if [ "$command_name" = add ] && [ "$damage_step" != unreadable ]; then
      check "$case_name: the new printer is there" listed "$root" New
    fi
    # Told once: the next run finds a sound file.
    if [ "$damage_step" != unreadable ]; then
      expect "$case_name: list afterwards" 0 "$vdrx" --root "$root" printers
    fi
  done
done

# Many processes adding printers to one root at once: none is lost.
root="$work/parallel"
make_root "$root"
pids=()
for i in $(seq 1 8); do
  timeout 120 "$vdrx" --root "$root" printer add "Parallel$i" --model default >/dev/null 2>"$work/parallel$i.err" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "FAIL parallel add $((i + 1)): $(cat "$work/parallel$((i + 1)).err")"; failures=$((failures + 1)); }
done
for i in $(seq 1 8); do
  check "parallel add: Parallel$i survives" listed "$root" "Parallel$i"
done
check "parallel add: Front survives" listed "$root" Front

# A read-only root: adding a printer says so.
if [ "$(id -u)" -ne 0 ]; then
  root="$work/readonly"
  make_root "$root"
  chmod -R a-w "$root"
  expect "add to a read-only root" 1 "$vdrx" --root "$root" printer add Late --model default &&
    check "read-only root: one line" one_error_line && check "read-only root: said" has "$err" "cannot be written"
  chmod -R u+w "$root"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all root file checks passed"
