#!/usr/bin/env bash
# vdrx print from a user's side: every refusal is one line with the right exit code, and a
# refused job leaves no output file behind. (Pages drawn through a printer DC are checked in
# host/print/document_test.cpp against the platform's test rendering library.)
# Arguments: the vdrx binary, the build's driver folder.
. "$(dirname "$0")/shell_test_support.sh" "$@"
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
