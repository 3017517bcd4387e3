#!/usr/bin/env bash
# vdrx jbig and vdrx transform from a user's side, in a temporary root holding the built driver:
# .jbg files are decoded with jbigkit's jbgtopbm85 and compared with the input bitmap; transform
# images are handed to the colour module with 'vdrx transform check'.
# Arguments: the vdrx binary, the build's driver folder.
. "$(dirname "$0")/shell_test_support.sh" "$@"
root="$work/root"
# pbm FILE size|pixels: the width and height ("W H") or the pixel bytes of a binary PBM file.
pbm() { python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 3:
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b"#":
        at = data.index(b"\n", at); continue
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end].decode()); at = end
if sys.argv[2] == "size": print(fields[1], fields[2])
else: sys.stdout.buffer.write(data[at + 1:])' "$1" "$2"; }
# The C, M, Y, K values 'vdrx transform check' shows for a colour, as "C M Y K".
cmyk_of() { sed -n "s/^  $1 .*-> C *\([0-9]*\) M *\([0-9]*\) Y *\([0-9]*\) K *\([0-9]*\)$/\1 \2 \3 \4/p" "$work/out"; }

# --- vdrx jbig -----------------------------------------------------------------------------
# 600 x 700: lines 0-255 text-like bars, 256-511 white, 512-699 sparse noise (a short last
# stripe), so the file holds three stripes and one of them is white.
python3 - "$work/page.pbm" <<'PY'
import random, sys
random.seed(4)
w, h = 600, 700
rows = bytearray()
for y in range(h):
    for x in range(0, w, 8):
        if y < 256:
            b = 0xFF if (y // 12) % 2 == 0 and (x // 48) % 3 != 2 else 0x00
        elif y < 512:
            b = 0
        else:
            b = random.getrandbits(8) & random.getrandbits(8)
        rows.append(b)
open(sys.argv[1], "wb").write(b"P4\n# test page\n%d %d\n" % (w, h) + bytes(rows))
PY
expect "jbig before the root is made" 2 "$vdrx" --root "$root" jbig "$work/page.pbm" --out "$work/x.jbg" &&
  check "no root: says what to do" has "$err" "vdrx root init"
expect "init" 0 "$vdrx" --root "$root" root init --driver "$built_driver" || { echo "cannot make the root"; exit 1; }

if expect "jbig page" 0 "$vdrx" --root "$root" jbig "$work/page.pbm" --out "$work/page.jbg"; then
  check "summary counts the stripes" has "$out" "3 stripes (1 white)"
  if jbgtopbm85 "$work/page.jbg" "$work/back.pbm" 2>"$work/err"; then
    check "decoded page equals the input" cmp -s <(pbm "$work/page.pbm" pixels) <(pbm "$work/back.pbm" pixels)
    check "decoded page is 600 x 700" [ "$(pbm "$work/back.pbm" size)" = "600 700" ]
  else
    echo "FAIL jbgtopbm85 could not decode page.jbg: $(cat "$work/err")"; failures=$((failures + 1))
  fi
fi

# A plain (P1) bitmap with a comment, 10 x 2: rows 1010101011 and 0000000001.
printf 'P1\n# plain\n10 2\n1 0 1 0 1 0 1 0 1 1\n0000000001\n' >"$work/plain.pbm"
if expect "jbig plain bitmap" 0 "$vdrx" --root "$root" jbig "$work/plain.pbm" --out "$work/plain.jbg" &&
  jbgtopbm85 "$work/plain.jbg" "$work/plain-back.pbm"; then
  check "plain bitmap bits" [ "$(pbm "$work/plain-back.pbm" pixels | od -An -tx1 | tr -d ' \n')" = "aac00040" ]
fi

printf 'P4\n10 20\n\x01' >"$work/short.pbm"
expect "bitmap shorter than its size" 1 "$vdrx" --root "$root" jbig "$work/short.pbm" --out "$work/x.jbg" &&
  check "short bitmap: one line" one_error_line
printf 'P4\n1000000 1000000\n\x01\x02' >"$work/huge.pbm"
expect "huge size in a tiny file" 1 "$vdrx" --root "$root" jbig "$work/huge.pbm" --out "$work/x.jbg" &&
  check "huge size: one line" one_error_line
printf 'P1\n3 1\n1 2 0\n' >"$work/digit.pbm"
expect "plain bitmap with a 2" 1 "$vdrx" --root "$root" jbig "$work/digit.pbm" --out "$work/x.jbg" &&
  check "bad digit: one line" one_error_line
printf 'GIF89a' >"$work/not.pbm"
expect "not a bitmap" 1 "$vdrx" --root "$root" jbig "$work/not.pbm" --out "$work/x.jbg" &&
  check "not a bitmap: one line" one_error_line
expect "no --out" 2 "$vdrx" --root "$root" jbig "$work/page.pbm" && check "no --out: one line" one_error_line
expect "unwritable --out" 1 "$vdrx" --root "$root" jbig "$work/page.pbm" --out "$work/no/such/dir.jbg" &&
  check "unwritable: one line" one_error_line
[ -e "$work/x.jbg" ] && { echo "FAIL a refused bitmap left a .jbg file"; failures=$((failures + 1)); }

# --- vdrx transform ------------------------------------------------------------------------
if expect "colour transform" 0 "$vdrx" --root "$root" transform --out "$work/colour.bin" &&
  expect "colour module takes it" 0 "$vdrx" --root "$root" transform check "$work/colour.bin"; then
  check "accepted" has "$out" "accepted by the colour module"
  check "white gives no ink" [ "$(cmyk_of white)" = "0 0 0 0" ]
  read -r c m y k <<<"$(cmyk_of black)"
  check "black prints in black toner alone" [ "$c $m $y $k" = "0 0 0 255" ]
fi
if expect "plain colour with toner saving" 0 "$vdrx" --root "$root" transform --plain --toner 30 --out "$work/plain.bin" &&
  expect "colour module takes the plain one" 0 "$vdrx" --root "$root" transform check "$work/plain.bin"; then
  check "plain white gives no ink" [ "$(cmyk_of white)" = "0 0 0 0" ]
fi
if expect "monochrome raster transform" 0 "$vdrx" --root "$root" transform --mono --adjust1 -128 --adjust2 127 \
  --resolution 600x1200 --mode 5 --out "$work/mono.bin" &&
  expect "colour module takes the monochrome one" 0 "$vdrx" --root "$root" transform check "$work/mono.bin"; then
  read -r c m y k <<<"$(cmyk_of red)"
  check "monochrome red is black toner only" [ "$c $m $y" = "0 0 0" ] && check "monochrome red has black" [ "${k:-0}" -gt 0 ]
fi
expect "cache file" 0 "$vdrx" --root "$root" transform --cache 'C:\vdrxtest.cache' --out "$work/cached.bin" &&
  check "cache file made on the root's drive" [ -s "$root/vdrxtest.cache" ] &&
  check "cached image is the same image" cmp -s "$work/cached.bin" "$work/colour.bin"

expect "toner 95" 1 "$vdrx" --root "$root" transform --toner 95 --out "$work/x.bin" && check "toner 95: one line" one_error_line
expect "adjust 101" 1 "$vdrx" --root "$root" transform --adjust1 101 --out "$work/x.bin" &&
  check "adjust 101: one line" one_error_line
expect "unknown mode" 1 "$vdrx" --root "$root" transform --mode 3 --out "$work/x.bin" && check "mode 3: one line" one_error_line
expect "missing profile" 1 "$vdrx" --root "$root" transform --profile 'C:\none.icc' --out "$work/x.bin" &&
  check "missing profile: one line" one_error_line
expect "resolution 1200" 2 "$vdrx" --root "$root" transform --resolution 1200 --out "$work/x.bin" &&
  check "resolution: one line" one_error_line
expect "toner word" 2 "$vdrx" --root "$root" transform --toner lots --out "$work/x.bin" && check "toner word: one line" one_error_line
expect "no --out" 2 "$vdrx" --root "$root" transform && check "transform no --out: one line" one_error_line
[ -e "$work/x.bin" ] && { echo "FAIL a refused transform left a file"; failures=$((failures + 1)); }

# Damaged images: cut short, and a stage count no image has.
head -c 5000 "$work/colour.bin" >"$work/cut.bin"
expect "cut image" 1 "$vdrx" --root "$root" transform check "$work/cut.bin" && check "cut image: one line" one_error_line
cp "$work/colour.bin" "$work/stages.bin"
printf '\x63' | dd of="$work/stages.bin" bs=1 seek=2708 conv=notrunc status=none
expect "image with 99 stages" 1 "$vdrx" --root "$root" transform check "$work/stages.bin" &&
  check "refused: one line" one_error_line && check "refused by the module" has "$err" "refused"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all codec tool checks passed"
