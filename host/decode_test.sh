#!/usr/bin/env bash
# vdrx decode from a user's side: a stream whose black plane the driver's JBIG module encoded
# (through 'vdrx jbig') and whose cyan plane is uncompressed is summarised and drawn, the plane
# comes back bit for bit as PBM; damaged streams stop with the byte offset; files that are not
# streams are refused with one line.
# Arguments: the vdrx binary, the build's driver folder.
. "$(dirname "$0")/shell_test_support.sh" "$@"
root="$work/root"
expect "init" 0 "$vdrx" --root "$root" root init --driver "$built_driver" || { echo "cannot make the root"; exit 1; }

# 256 x 512 planes: black a square in the upper half and a line near the bottom, cyan the
# left quarter of every line, magenta and yellow white.
python3 - "$work" <<'PY'
import sys
w, h = 256, 512
def plane(name, ink):
    rows = bytearray(0xFF if ink(xb, y) else 0 for y in range(h) for xb in range(w // 8))
    open(sys.argv[1] + "/" + name + ".pbm", "wb").write(b"P4\n%d %d\n" % (w, h) + bytes(rows))
plane("black", lambda xb, y: (64 <= y < 192 and 8 <= xb < 24) or y == 500)
plane("cyan", lambda xb, y: xb < 8)
plane("white", lambda xb, y: False)
PY
for plane in black cyan white; do
  expect "jbig of the $plane plane" 0 "$vdrx" --root "$root" jbig "$work/$plane.pbm" --out "$work/$plane.jbg" ||
    { echo "cannot encode the $plane plane"; exit 1; }
done

# stream.py OUT FOLDER [cut N | poke OFFSET BYTE]: a four-plane JBIG page at 600 dpi made of
# the .jbg files the driver's module wrote.
cat >"$work/stream.py" <<'PY'
import struct, sys
files = [open(sys.argv[2] + "/" + n + ".jbg", "rb").read() for n in ("cyan", "white", "white", "black")]
w, h = 256, 512
uel = b"\x1b%-12345X"
out = bytearray(uel + b"@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n")
out += b"@PJL SET QTY=1\n@PJL SET COPIES=3\n@PJL SET DUPLEX=OFF\n@PJL SET RESOLUTION=600\n"
out += b"@PJL SET ZAVPAPERFEED=TRAY2\n@PJL SET PAPER=A4\n"
out += b"@PJL SET RASTIXEFFECTIVEBLOCKSIZE=%d\n@PJL ENTER LANGUAGE=RASTIX\n" % (256 * w // 8 + 20)
out += struct.pack(">IIII", 21, 2, 1, 5) + b"Plain"
codes = [0x0D, 0x0D, 0x10, 0x14]
for p in range(4):
    out += struct.pack(">IIIIII", 52, 0, 16, 0x04008011 | p << 16, w, 0)
    out += bytes([codes[p], 0, 0, 0]) + struct.pack(">I", 20) + files[p][:20]
def data(plane, payload):
    return struct.pack(">IIIBBBBI", 20 + len(payload), 1, 4, plane, 0, 0, 0, len(payload)) + payload
# The planes' stripes, cut into pieces of 100 bytes that interleave.
for at in range(0, max(len(f) for f in files), 100):
    for p in range(4):
        if at + 20 < len(files[p]):
            out += data(p, files[p][20 + at:20 + at + 100])
out += struct.pack(">II", 8, 0xFF)
out += uel + b"@PJL\r\n@PJL EOJ NAME = \"End \"\n" + uel
if len(sys.argv) > 4 and sys.argv[3] == "cut":
    out = out[:int(sys.argv[4])]
if len(sys.argv) > 5 and sys.argv[3] == "poke":
    out[int(sys.argv[4])] = int(sys.argv[5])
open(sys.argv[1], "wb").write(out)
PY
python3 "$work/stream.py" "$work/job.prn" "$work"
# The offset of the first plane start: after the PJL and the 21-byte media name.
first_plane=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(d.index(b"RASTIX\n")+7+21)' "$work/job.prn")

if expect "decode the page" 0 "$vdrx" decode "$work/job.prn" --png "$work/png" --pbm "$work/pbm" --planes; then
  check "job line" has "$out" 'job: name "WindowsNT", type normal'
  check "setup line" has "$out" "paper A4, copies 3 (QTY 1), duplex OFF, resolution 600, source TRAY2"
  check "page line" has "$out" 'media "Plain", 4 planes JBIG, 600 dpi, 256 x 512, simplex, printed (0xFF)'
  # Cyan: a quarter of the width on every line; black: 128 x 128 plus one line of 256.
  check "ink per plane" has "$out" "ink C 25.00%, M 0.00%, Y 0.00%, K 12.70%"
  check "cyan plane start" has "$out" "cyan at byte $first_plane: descriptor 0x04008011, plane code 0x0D, side 0"
  check "black plane start" has "$out" "descriptor 0x04038011, plane code 0x14, side 0"
  check "trailer" has "$out" "1 page (1 printed, 0 discarded)"
  check "black plane comes back bit for bit" cmp -s <(tail -c 16384 "$work/black.pbm") <(tail -c 16384 "$work/pbm/page-001-black.pbm")
  check "page picture" [ -s "$work/png/page-001.png" ]
  check "plane pictures" [ -s "$work/png/page-001-cyan.png" ] && [ -s "$work/png/page-001-black.png" ]
  # The page picture: cyan at the top left, black in the square, white elsewhere.
  python3 - "$work/png/page-001.png" >"$work/pixels" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
at, idat, w = 8, b"", 0
while at < len(data):
    n, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IHDR": w, h = struct.unpack(">II", data[at + 8:at + 16])
    if kind == b"IDAT": idat += data[at + 8:at + 8 + n]
    at += 12 + n
raw = zlib.decompress(idat)
stride = w * 3 + 1
rows, prev = [], bytearray(w * 3)
for y in range(h):
    f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
    for i in range(len(line)):
        a = line[i - 3] if i >= 3 else 0
        b, c = prev[i], prev[i - 3] if i >= 3 else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2, a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)][f]
        line[i] = (line[i] + pred) & 0xFF
    rows.append(line); prev = line
px = lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])
print(w, h, px(10, 10), px(100, 100), px(150, 300), px(10, 500))
PY
  check "picture: cyan, black, paper, cyan over black" \
    [ "$(cat "$work/pixels")" = "256 512 (0, 255, 255) (0, 0, 0) (255, 255, 255) (0, 0, 0)" ]
fi

# Damage: each stops with the byte where it goes wrong and exit 1.
size=$(stat -c %s "$work/job.prn")
python3 "$work/stream.py" "$work/cut.prn" "$work" cut $((first_plane + 30))
expect "cut inside a plane start" 1 "$vdrx" decode "$work/cut.prn" &&
  check "cut: offset of the command" has "$err" "byte $first_plane: a Rastix command of 52 bytes runs past the end" &&
  check "cut: one line" one_error_line &&
  check "cut: the setup before it is shown" has "$out" "paper A4"
python3 "$work/stream.py" "$work/code.prn" "$work" poke $((first_plane + 24)) 16
expect "wrong plane code" 1 "$vdrx" decode "$work/code.prn" &&
  check "plane code: offset of the byte" has "$err" "byte $((first_plane + 24)): " &&
  check "plane code: names it" has "$err" "plane code 0x10, not 0x0D"
python3 "$work/stream.py" "$work/notrailer.prn" "$work" cut $((size - 47))
expect "no trailer" 1 "$vdrx" decode "$work/notrailer.prn" &&
  check "no trailer: page still shown" has "$out" "printed (0xFF)" &&
  check "no trailer: says so" has "$err" "without the job trailer"

# Files that are not streams.
expect "a directory" 1 "$vdrx" decode "$work" && check "directory: one line" one_error_line &&
  check "directory: names it" has "$err" "$work: is a directory"
expect "a device" 1 "$vdrx" decode /dev/zero && check "device: refused" has "$err" "/dev/zero: is not a regular file"
expect "a missing file" 1 "$vdrx" decode "$work/none.prn" && check "missing: one line" one_error_line
expect "no file" 2 "$vdrx" decode && check "no file: one line" one_error_line
expect "--planes alone" 2 "$vdrx" decode "$work/job.prn" --planes && check "planes: one line" one_error_line
printf 'hello' >"$work/text.prn"
expect "text is not a stream" 1 "$vdrx" decode "$work/text.prn" && check "text: offset 0" has "$err" "byte 0: "
: >"$work/empty.prn"
expect "an empty stream" 0 "$vdrx" decode "$work/empty.prn" && check "empty: says so" has "$out" "empty stream"

[ "$failures" -eq 0 ] && echo "all vdrx decode checks passed"
exit $((failures > 0))
