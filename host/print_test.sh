#!/usr/bin/env bash
# vdrx print from a user's side: every refusal is one line with the right exit code, and a
# refused job leaves no output file behind. (Pages drawn through a printer DC are checked in
# host/print/document_test.cpp against the platform's test rendering library.)
# Real documents (a two-page PDF, a PNG, a JPEG) go through the installed driver and are read
# back with vdrx decode: each region of each page carries the inks its input has there, and
# none where the input is white. An interrupted job leaves a stream vdrx decode accepts.
# Arguments: the vdrx binary, the build's driver folder, the print_test_files helper.
test_files=$3
. "$(dirname "$0")/shell_test_support.sh" "$1" "$2"
root="$work/root"
expect "init" 0 "$vdrx" --root "$root" root init --driver "$built_driver" || { echo "cannot make the root"; exit 1; }
check "init installs the monospaced face" [ -f "$root/WINDOWS/Fonts/DejaVuSansMono.ttf" ]
expect "printer add" 0 "$vdrx" --root "$root" printer add P1 --model default || { echo "cannot add a printer"; exit 1; }

printf 'Hello\n' >"$work/hello.txt"
printf '\x89PNG\r\n\x1a\nnot really' >"$work/bad.png"
printf '\xff\xd8\xff\xe0 cut' >"$work/bad.jpg"
printf '%%PDF-1.4\nno objects\n' >"$work/bad.pdf"
printf '\x00\x01\x02' >"$work/bin.dat"
prn="$work/out.prn"
lacks() { [[ "$1" != *"$2"* ]]; }
base=(--root "$root" print --printer P1)
p=("${base[@]}" --out "$prn")

# refusal NAME CODE MESSAGE ARGS...: exit code, one line holding MESSAGE, no output file.
refusal() {
  local name=$1 code=$2 message=$3
  shift 3
  expect "$name" "$code" "$vdrx" "${p[@]}" "$@" || return
  check "$name: one line" one_error_line
  check "$name: says why" has "$err" "$message"
  check "$name: no output file" [ ! -e "$prn" ] && [ ! -e "$prn.partial" ]
}
refusal "damaged PNG" 1 "$work/bad.png: damaged PNG" "$work/hello.txt" "$work/bad.png"
refusal "damaged JPEG" 1 "$work/bad.jpg: damaged JPEG" "$work/bad.jpg"
refusal "damaged PDF" 1 "$work/bad.pdf: damaged PDF" "$work/bad.pdf"
refusal "unknown kind" 1 "$work/bin.dat: not a PDF, PNG, JPEG or UTF-8 text file" "$work/bin.dat"
refusal "missing file" 1 "$work/none.txt" "$work/none.txt"
if [ "$(id -u)" -ne 0 ]; then  # root reads every file
  printf 'secret\n' >"$work/locked.txt" && chmod 000 "$work/locked.txt"
  refusal "unreadable file" 1 "$work/locked.txt" "$work/locked.txt"
fi
refusal "a directory" 1 "'$work' is a directory" "$work"
refusal "unknown field" 2 "unknown DEVMODE field 'dmNothing'" "$work/hello.txt" --set dmNothing=1
refusal "value not a number" 2 "value 'abc' of dmCopies is not a number" "$work/hello.txt" --set dmCopies=abc
refusal "value out of the field's range" 2 "value '70000' of dmCopies is not a number" "$work/hello.txt" --set dmCopies=70000
refusal "--set without =" 2 "--set takes FIELD=VALUE" "$work/hello.txt" --set dmCopies
refusal "value the driver repairs" 1 "does not take dmCopies=0 (it keeps 1)" "$work/hello.txt" --set dmCopies=0
refusal "copies out of range" 2 "--copies takes 1 to 999" "$work/hello.txt" --copies 1000
refusal "duplex word" 2 "--duplex takes long or short" "$work/hello.txt" --duplex both
refusal "paper name" 2 "unknown paper 'a9'" "$work/hello.txt" --paper a9
refusal "orientation word" 2 "--orientation takes portrait or landscape" "$work/hello.txt" --orientation up
refusal "mono and colour" 2 "not both" "$work/hello.txt" --mono --color
refusal "direct and banding" 2 "not both" "$work/hello.txt" --direct --banding
refusal "resolution value" 2 "--resolution takes 300, 600 or 1200" "$work/hello.txt" --resolution 720
refusal "n-up count" 2 "--nup takes 1, 2, 4, 6, 8, 9 or 16" "$work/hello.txt" --nup 3
refusal "page range" 2 "--pages takes ranges" "$work/hello.txt" --pages 5-3
refusal "nothing to print" 2 "give files to print, or --blank N" --blank 0
refusal "job type word" 2 "--job takes secure, proof or store" "$work/hello.txt" --job later
refusal "job without a PIN" 2 "--job needs --pin with four digits" "$work/hello.txt" --job secure --job-name A
refusal "PIN of three digits" 2 "--job needs --pin with four digits" "$work/hello.txt" --job secure --pin 123 --job-name A
refusal "job without a name" 2 "--job needs --job-name" "$work/hello.txt" --job secure --pin 1234
refusal "PIN without a job" 2 "--pin and --job-name go with --job" "$work/hello.txt" --pin 1234
refusal "proof of one copy" 2 "--job proof needs --copies 2 or more" "$work/hello.txt" --job proof --pin 1234 --job-name A
refusal "account word" 2 "--account takes a number" "$work/hello.txt" --account abc
refusal "unknown printer" 1 "no printer 'P2'" "$work/hello.txt" --printer P2
expect "no --out" 2 "$vdrx" --root "$root" print "$work/hello.txt" --printer P1 && check "no --out: one line" one_error_line
expect "no --printer" 2 "$vdrx" --root "$root" print "$work/hello.txt" --out "$prn" && check "no --printer: one line" one_error_line

# A job through the installed driver, read back with vdrx decode: the options reach the page
# setup, every page and blank page is there, and the stream is well formed to its trailer.
printf 'first line\n\tindented\n' >"$work/two.txt"
if expect "print text and blank pages" 0 "$vdrx" "${p[@]}" "$work/two.txt" --blank 2 --copies 3 --collate --paper a4; then
  check "progress line per page" has "$err" "page 3 of 3: blank page 2"
  check "summary" has "$err" "printed 3 pages to $prn"
  if expect "decode the job" 0 "$vdrx" decode "$prn"; then
    check "collated copies and paper in the setup" has "$out" "paper A4, copies 1 (QTY 3)"
    check "three printed pages" has "$out" "3 pages (3 printed, 0 discarded)"
    check "the text page has ink" grep -Eq '^page 1 at .* K [1-9]?[0-9]\.[0-9]*[1-9][0-9]*%' <<<"$out"
    check "the blank pages have none" grep -Eq '^page 3 at .* K 0\.00%' <<<"$out"
  fi
fi
"$vdrx" "${base[@]}" --out - "$work/two.txt" --blank 2 --pages 2 --quiet >"$work/one.prn" 2>"$work/one.err"
check "print page 2 of 3 to standard output: exit 0" [ $? -eq 0 ]
check "quiet: nothing on stderr" [ ! -s "$work/one.err" ]
expect "decode the selection" 0 "$vdrx" decode "$work/one.prn" && check "one page" has "$out" "1 page (1 printed"

# Real documents at 300 dpi on A4. print_test_files writes them (see its source for the
# layout): the PDF 1:1 on the paper, the pictures fitted to the printable area.
"$test_files" write "$work" || { echo "cannot write the test documents"; exit 1; }
# ink PAGE-DIR PAGE PLANE LEFT TOP RIGHT BOTTOM MIN MAX: coverage of a region of a decoded
# plane (fractions of the raster) lies in [MIN, MAX].
ink() {
  local dir=$1 page=$2 plane=$3 got
  shift 3
  if ! got=$("$test_files" coverage "$dir/page-00$page-$plane.pbm" "$@" 2>&1); then
    echo "FAIL $(basename "$dir") page $page: $plane over $1..$3 x $2..$4 covers $got, not $5..$6"
    failures=$((failures + 1))
  fi
}
# Regions well inside the input's quadrants and rectangles, on the raster (paper less margins).
topLeft=(0.12 0.12 0.36 0.34) topRight=(0.65 0.12 0.87 0.34)
bottomLeft=(0.12 0.6 0.36 0.8) bottomRight=(0.65 0.6 0.87 0.8)
full=0.35 none=0.02
if expect "print the PDF" 0 "$vdrx" "${p[@]}" "$work/chart.pdf" --paper a4 --resolution 300; then
  check "progress and summary carry the time" grep -Eq 'printed 2 pages to .* in [0-9]+\.[0-9] s' <<<"$err"
  if expect "decode the PDF job" 0 "$vdrx" decode "$prn" --pbm "$work/pdf"; then
    check "two printed pages" has "$out" "2 pages (2 printed"
    # Page 1: black top left, cyan bottom right. Page 2: magenta top right, yellow bottom left.
    ink "$work/pdf" 1 black "${topLeft[@]}" $full 1
    ink "$work/pdf" 1 cyan "${bottomRight[@]}" $full 1
    ink "$work/pdf" 1 magenta "${bottomRight[@]}" 0 0.3
    for plane in cyan magenta yellow black; do
      ink "$work/pdf" 1 $plane "${topRight[@]}" 0 $none
      ink "$work/pdf" 1 $plane "${bottomLeft[@]}" 0 $none
      ink "$work/pdf" 2 $plane "${topLeft[@]}" 0 $none
      ink "$work/pdf" 2 $plane "${bottomRight[@]}" 0 $none
    done
    ink "$work/pdf" 2 magenta "${topRight[@]}" $full 1
    ink "$work/pdf" 2 yellow "${bottomLeft[@]}" $full 1
    ink "$work/pdf" 2 black "${topRight[@]}" 0 $none
  fi
fi
if expect "print the pictures fitted" 0 "$vdrx" "${p[@]}" "$work/photo.png" "$work/photo.jpg" --paper a4 \
  --resolution 300 --fit --quiet; then
  if expect "decode the pictures" 0 "$vdrx" decode "$prn" --pbm "$work/pic"; then
    # PNG: red, green / blue, white. JPEG: cyan, magenta / yellow, white.
    ink "$work/pic" 1 magenta "${topLeft[@]}" $full 1
    ink "$work/pic" 1 yellow "${topLeft[@]}" $full 1
    ink "$work/pic" 1 cyan "${topLeft[@]}" 0 0.3
    ink "$work/pic" 1 cyan "${topRight[@]}" $full 1
    ink "$work/pic" 1 yellow "${topRight[@]}" $full 1
    ink "$work/pic" 1 magenta "${topRight[@]}" 0 0.3
    ink "$work/pic" 1 cyan "${bottomLeft[@]}" $full 1
    ink "$work/pic" 1 magenta "${bottomLeft[@]}" $full 1
    ink "$work/pic" 1 yellow "${bottomLeft[@]}" 0 0.3
    ink "$work/pic" 2 cyan "${topLeft[@]}" $full 1
    ink "$work/pic" 2 magenta "${topRight[@]}" $full 1
    ink "$work/pic" 2 yellow "${bottomLeft[@]}" $full 1
    ink "$work/pic" 2 yellow "${topLeft[@]}" 0 0.3
    for plane in cyan magenta yellow black; do
      ink "$work/pic" 1 $plane "${bottomRight[@]}" 0 $none
      ink "$work/pic" 2 $plane "${bottomRight[@]}" 0 $none
    done
  fi
fi

# SIGTERM in the middle of a long job: the job is aborted through AbortDoc, the exit code says
# so, and what was printed up to there is a well-formed stream.
rm -f "$prn"
"$vdrx" "${p[@]}" "$work/two.txt" --blank 400 --resolution 300 2>"$work/term.err" &
job=$!
for _ in $(seq 1 600); do
  grep -q "page 3 of" "$work/term.err" 2>/dev/null && break
  sleep 0.1
done
kill -TERM "$job"
wait "$job"
code=$?
err=$(cat "$work/term.err")
check "SIGTERM: exit 1" [ "$code" -eq 1 ]
check "SIGTERM: says so" has "$err" "interrupted by SIGTERM"
if expect "decode the interrupted job" 0 "$vdrx" decode "$prn"; then
  check "interrupted job ends with the trailer" grep -Eq '^trailer: EOJ NAME "End "; [0-9]+ pages' <<<"$out"
  check "interrupted job stopped early" lacks "$out" "401 pages"
fi

# Secure and stored jobs: the name and PIN typed into the driver's job dialog and the account
# the accounting module answers reach the job header (the PIN as four digits).
if expect "print a secure job with an account" 0 "$vdrx" "${p[@]}" "$work/two.txt" --job secure --pin 1234 \
  --job-name Quarterly --account 4711 --quiet; then
  if expect "decode the secure job" 0 "$vdrx" decode "$prn"; then
    check "secure job, its name and PIN" has "$out" 'job: name "Quarterly", type secure (1234 PERMANENT=ONCE)'
    check "the account" has "$out" "ZAVJOBACCOUNTJOB JOBACCOUNTID=4711 USERID="
    check "the document's name" has "$out" "ZAVAUXJOBINFO DATA=\"DocumentName="
  fi
fi
if expect "print a stored job" 0 "$vdrx" "${p[@]}" "$work/two.txt" --job store --pin 0042 --job-name Keep --quiet; then
  if expect "decode the stored job" 0 "$vdrx" decode "$prn"; then
    check "stored job, PIN zero-padded" has "$out" 'job: name "Keep", type secure (0042 PERMANENT=ON)'
    check "no account after the job that set one" lacks "$out" "JOBACCOUNTID"
  fi
fi

[ "$failures" -eq 0 ] && echo "all vdrx print checks passed"
exit $((failures > 0))
