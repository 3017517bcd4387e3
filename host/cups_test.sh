#!/usr/bin/env bash
# Printing through CUPS: every model's PPD passes cupstestppd; cupsfilter (CUPS's own conversion
# chain, without a scheduler) turns a two-page PDF into a printer stream through the
# rastertovdrx filter, and vdrx decode reads back the paper, duplex, colour and ink asked for;
# the filter refuses damaged input; SIGTERM leaves a stream decode accepts; and a private
# scheduler of the test's own prints a job submitted with lp to a file queue.
# Arguments: the vdrx binary, the build's driver folder, the rastertovdrx binary.
. "$(dirname "$0")/shell_test_support.sh" "$1" "$2"
filter=$3
chmod 755 "$work"  # the private scheduler runs filters as its own user
root="$work/root"
expect "init" 0 "$vdrx" --root "$root" root init --driver "$built_driver" || { echo "cannot make the root"; exit 1; }
for tool in cupsfilter cupstestppd gs; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps installs it)"; exit 1; }
done

# The PPDs.
expect "ppd --all" 0 "$vdrx" --root "$root" ppd --all "$work/ppd"
ppds=("$work"/ppd/*.ppd)
check "one PPD per model" [ "${#ppds[@]}" -eq "$(grep -c '^DefaultFile=' "$built_driver/VDRX.DAT")" ]
for ppd in "${ppds[@]}"; do
  # The filter is checked below, where it is installed.
  expect "cupstestppd $(basename "$ppd")" 0 cupstestppd -I filters "$ppd"
done
expect "ppd of an unknown model" 2 "$vdrx" --root "$root" ppd --model "No Such Model" &&
  check "unknown model: one line" one_error_line
c23="$work/ppd/vdrx-vd-rastix-c2300.ppd"
c35="$work/ppd/vdrx-vd-rastix-c3500.ppd"
expect "ppd of one model" 0 "$vdrx" --root "$root" ppd --model "vd rastix c2300"
check "one model's PPD is the one --all wrote" [ "$out" == "$(cat "$c23")" ]
check "the duplex unit is an option that rules out two-sided printing" \
  grep -q '^\*UIConstraints: \*OptionDuplex False \*Duplex DuplexNoTumble$' "$c23"
check "optional trays rule out their sources" grep -q '^\*UIConstraints: \*OptionTrays None \*InputSlot Tray2$' "$c23"
for ppd in "$c23" "$c35"; do
  check "$(basename "$ppd"): custom sizes within the model's limits" grep -q '^\*ParamCustomPageSize Width: 1 points ' "$ppd"
  check "$(basename "$ppd"): paper types as sources" grep -q '^\*InputSlot TypePlain/' "$ppd"
done
check "the finisher's punching follows its kind" grep -q '^\*Finishing PunchLeft/Punch 3 Holes, Left Edge' "$c35"
check "finishing needs the finisher" grep -q '^\*UIConstraints: \*OptionFinisher False \*Finishing Staple$' "$c35"

# A private filter folder: CUPS's filters, and ours run in the test's root.
serverbin="$work/serverbin"
mkdir -p "$serverbin/filter"
for entry in /usr/lib/cups/*; do [ "$(basename "$entry")" = filter ] || ln -s "$entry" "$serverbin/"; done
# (an installed rastertovdrx of the system is left out: writing ours through its link would
# overwrite it)
for entry in /usr/lib/cups/filter/*; do
  [ "$(basename "$entry")" = rastertovdrx ] || ln -s "$entry" "$serverbin/filter/"
done
printf '#!/bin/sh\nVDRX_ROOT=%q exec %q "$@"\n' "$root" "$filter" >"$serverbin/filter/rastertovdrx"
chmod 755 "$serverbin/filter/rastertovdrx"
printf 'ServerBin %s\nServerRoot /etc/cups\nDataDir /usr/share/cups\n' "$serverbin" >"$work/cups-files.conf"

# A two-page A4 PDF: a red box at the top left of page 1, a blue box at the bottom right of
# page 2, a line of black text on each.
cat >"$work/two.ps" <<'EOF'
%!PS
<< /PageSize [595 842] >> setpagedevice
1 0 0 setrgbcolor 72 600 200 170 rectfill
0 0 0 setrgbcolor /Helvetica findfont 36 scalefont setfont 72 520 moveto (Page one) show
showpage
<< /PageSize [595 842] >> setpagedevice
0 0 1 setrgbcolor 320 72 200 170 rectfill
0 0 0 setrgbcolor /Helvetica findfont 36 scalefont setfont 320 300 moveto (Page two) show
showpage
EOF
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="$work/two.pdf" "$work/two.ps" ||
  { echo "FAIL: gs cannot make the test PDF"; exit 1; }

# through PPD OUTPUT OPTIONS...: the PDF through cupsfilter and the filter.
through() {
  local ppd=$1 prn=$2
  shift 2
  local options=()
  for option in "$@"; do options+=(-o "$option"); done
  cupsfilter -e -c "$work/cups-files.conf" -p "$ppd" -m printer/vdrx "${options[@]}" \
    "$work/two.pdf" >"$prn" 2>"$work/filter.err"
}

# ink_quarter PAGE: the quarter of the raster the page's ink area is centred in ("left top",
# "right bottom" ...), from the decode output in $out: the magenta plane's where the page has
# one (the page's drawing, not marks the driver adds in black), else the black plane's.
ink_quarter() {
  local areas area
  areas=$(awk -v page="$1" '/^page / { shown = ($2 == page) } shown && /^  ink areas: / { print; exit }' <<<"$out")
  area=$(sed -nE 's/.* M x ([0-9]+)%\.\.([0-9]+)%, y ([0-9]+)%\.\.([0-9]+)%.*/\1 \2 \3 \4/p' <<<"$areas")
  [ -n "$area" ] || area=$(sed -nE 's/.*K x ([0-9]+)%\.\.([0-9]+)%, y ([0-9]+)%\.\.([0-9]+)%.*/\1 \2 \3 \4/p' <<<"$areas")
  [ -n "$area" ] || return
  read -r l r t b <<<"$area"
  echo "$([ $((l + r)) -lt 100 ] && echo left || echo right) $([ $((t + b)) -lt 100 ] && echo top || echo bottom)"
}
opposite() { sed 's/left/L/;s/right/left/;s/L/right/;s/top/T/;s/bottom/top/;s/T/bottom/' <<<"$1"; }

# Case table: name, PPD, options, what the decoded page setup shows, inks on the pages, and
# job settings the filter must ask the driver for (its DEBUG line).
cases=(
  "C2300 A4 colour 300 dpi|$c23|PageSize=A4 Resolution=300dpi ColorModel=RGB|paper A4|M Y K/C M K|"
  "C2300 Letter mono long-edge duplex|$c23|PageSize=Letter Resolution=300dpi ColorModel=Gray OptionDuplex=True Duplex=DuplexNoTumble|paper Letter|K|"
  "C3500 A3 colour short-edge duplex|$c35|PageSize=A3 ColorModel=RGB Duplex=DuplexTumble|paper A3|M Y K/C M K|"
  "C3500 A4 mono|$c35|PageSize=A4 ColorModel=Gray|paper A4|K|"
  "C2300 custom 150 x 200 mm|$c23|PageSize=Custom.150x200mm Resolution=300dpi ColorModel=Gray|(150 x 200 mm)|K|dmPaperSize=256 dmPaperWidth=1500 dmPaperLength=2000"
  "C3500 stapled into finisher tray 2 from plain paper|$c35|PageSize=A4 ColorModel=Gray InputSlot=TypePlain OutputBin=FinisherTray2 Finishing=Staple|paper A4|K|dmDefaultSource=512 wOutputBin=18 dwFinishing=1"
  "C3500 punched at the top into finisher tray 1|$c35|PageSize=A4 ColorModel=Gray OutputBin=FinisherTray1 Finishing=PunchTop|paper A4|K|wOutputBin=17 dwFinishing=2097152"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name ppd options paper inks settings <<<"$row"
  prn="$work/case.prn"
  # shellcheck disable=SC2086
  if ! through "$ppd" "$prn" $options; then
    echo "FAIL $name: cupsfilter failed"; sed 's/^/  /' "$work/filter.err" | grep -E 'ERROR|rastertovdrx' | head -5
    failures=$((failures + 1)); continue
  fi
  check "$name: a PAGE line per page" [ "$(grep -c '^PAGE: [12] 1$' "$work/filter.err")" -eq 2 ]
  for setting in $settings; do
    check "$name: the filter asks for $setting" grep -Eq "^DEBUG: page settings:.* $setting( |,)" "$work/filter.err"
  done
  expect "$name: decode" 0 "$vdrx" decode "$prn" || continue
  check "$name: $paper" grep -qi "$paper" <<<"$out"
  check "$name: two pages" has "$out" "2 pages (2 printed"
  if [ "$name" = "C2300 A4 colour 300 dpi" ]; then
    # The red box's corner is 72 pt from the paper's left and top edges: 250 pixels into a
    # raster that starts at the 50-pixel margin, 10.5 % of its 2384 x 7 % of its 3584 pixels.
    # (A raster made for the printable area drawn again from the margin lands 50 pixels off.)
    corner=$(awk '/^page 1 /{shown=1} shown && /^  ink areas: /{print; exit}' <<<"$out" |
      sed -nE 's/.* M x ([0-9]+)%\.\.[0-9]+%, y ([0-9]+)%.*/\1 \2/p')
    check "$name: the box lands where the PDF draws it ($corner)" grep -Eq '^(10|11) (6|7)$' <<<"$corner"
    # Black text prints in black toner alone: page 1 (red box) takes no cyan, page 2 (blue box)
    # no yellow.
    check "$name: page 1 has no C ink" grep -Eq "^page 1 at .* C 0\.00%" <<<"$out"
    check "$name: page 2 has no Y ink" grep -Eq "^page 2 at .* Y 0\.00%" <<<"$out"
  fi
  case "$options" in
    *Duplex=Duplex*)
      check "$name: duplex in the setup" has "$out" "duplex ON"
      check "$name: page 1 is a front" grep -Eq '^page 1 at .*, front, printed' <<<"$out"
      check "$name: page 2 is its back" grep -Eq '^page 2 at .*, back, printed' <<<"$out"
      # Page 1's ink is at the top left of the PDF, page 2's at the bottom right: a long-edge
      # back side is turned by 180 degrees against its front, so its ink lands in the same
      # quarter of the raster as page 1's; a short-edge one keeps the opposite quarter.
      q1=$(ink_quarter 1) q2=$(ink_quarter 2)
      case "$options" in
        *DuplexNoTumble*) check "$name: long edge turns the back side ($q1 $q2)" [ "${q1:-none}" = "$q2" ] ;;
        *) check "$name: short edge keeps the back side upright ($q1 $q2)" [ "${q1:-none}" = "$(opposite "$q2")" ] ;;
      esac
      ;;
    *) check "$name: one-sided" grep -Eq '^page 2 at .*, simplex, printed' <<<"$out" ;;
  esac
  # The inks of page 1 and page 2 ("M Y K/C M K"), or of both.
  IFS=/ read -r inks1 inks2 <<<"$inks"
  for ink in $inks1; do
    check "$name: page 1 has $ink ink" grep -Eq "^page 1 at .* $ink [0-9.]*[1-9][0-9.]*%" <<<"$out"
  done
  for ink in ${inks2:-$inks1}; do
    check "$name: page 2 has $ink ink" grep -Eq "^page 2 at .* $ink [0-9.]*[1-9][0-9.]*%" <<<"$out"
  done
  [ "$inks" = K ] && check "$name: black alone" grep -Eq "^page 1 at .*, 1 plane JBIG" <<<"$out"
done

# Copies and collation reach the printer: collated copies as a quantity of whole sets (QTY),
# uncollated ones as copies of each page (COPIES).
for collate in True False; do
  name="C2300 three copies, collate $collate"
  if [ "$collate" = True ]; then want="copies 1 (QTY 3)"; else want="copies 3 (QTY 1)"; fi
  if cupsfilter -e -c "$work/cups-files.conf" -p "$c23" -m printer/vdrx -n 3 -o Collate=$collate \
    -o Resolution=300dpi -o ColorModel=Gray "$work/two.pdf" >"$work/copies.prn" 2>"$work/filter.err"; then
    check "$name: two PAGE lines of three copies" [ "$(grep -c '^PAGE: ' "$work/filter.err")" -eq 2 ] &&
      check "$name: PAGE lines count three copies" [ "$(grep -c '^PAGE: [12] 3$' "$work/filter.err")" -eq 2 ]
    if expect "$name: decode" 0 "$vdrx" decode "$work/copies.prn"; then
      check "$name: $want" has "$out" "$want"
      # The printer makes the copies: the document is sent once.
      check "$name: the pages are sent once" has "$out" "2 pages (2 printed"
    fi
  else
    echo "FAIL $name: cupsfilter failed"
    failures=$((failures + 1))
  fi
done

# The filter alone, on raster pages CUPS made: damaged input and unknown models are refused
# with an ERROR: line and a non-zero exit; SIGTERM ends the document through AbortDoc.
raster="$work/two.ras"
cupsfilter -e -c "$work/cups-files.conf" -p "$c23" -m application/vnd.cups-raster -o ColorModel=Gray \
  -o Resolution=300dpi "$work/two.pdf" >"$raster" 2>/dev/null || { echo "FAIL: cupsfilter makes no raster"; exit 1; }
run_filter() {  # run_filter PPD RASTER: the filter as CUPS runs it, stream in $work/alone.prn
  PPD=$1 VDRX_ROOT=$root "$filter" 7 tester "test job" 1 "" "$2" >"$work/alone.prn" 2>"$work/alone.err"
}
refused() {  # refused NAME MESSAGE: the last run failed with an ERROR: line holding MESSAGE
  check "$1: non-zero exit" [ "$2" -ne 0 ]
  check "$1: says why" grep -q "^ERROR: .*$3" "$work/alone.err"
}
run_filter "$c23" "$raster"
check "the filter alone prints the raster" [ $? -eq 0 ]
head -c $(($(stat -c %s "$raster") / 2)) "$raster" >"$work/cut.ras"
run_filter "$c23" "$work/cut.ras"
refused "truncated raster" $? "the raster stream ends inside page"
# A third page whose header is cut: the first header's first 900 bytes after the whole stream.
{ cat "$raster"; tail -c +5 "$raster" | head -c 900; } >"$work/cut-header.ras"
run_filter "$c23" "$work/cut-header.ras"
refused "raster cut inside a page header" $? "cut or damaged inside the header of page 3"
check "cut header: the pages before it were sent" [ "$(grep -c '^PAGE: ' "$work/alone.err")" -eq 2 ]
if expect "cut header: decode accepts the stream" 0 "$vdrx" decode "$work/alone.prn"; then
  check "cut header: the pages before it are whole" has "$out" "2 pages (2 printed"
fi
printf 'not a raster stream at all' >"$work/junk.ras"
run_filter "$c23" "$work/junk.ras"
refused "no raster stream" $? "no page\|no CUPS raster"
sed 's/^\*ModelName: .*/*ModelName: "VD Rastix C9999"/' "$c23" >"$work/unknown.ppd"
run_filter "$work/unknown.ppd" "$raster"
refused "unknown model" $? "the driver has no model 'VD Rastix C9999'"
PPD="$c23" VDRX_ROOT=$root "$filter" 7 tester title 1 >/dev/null 2>"$work/alone.err"
check "too few arguments: usage and exit 1" [ $? -eq 1 ]

# SIGTERM while the filter waits for the third page; the document ends through AbortDoc.
( cat "$raster"; sleep 3 ) | PPD="$c23" VDRX_ROOT=$root "$filter" 8 tester "stopped job" 1 "" >"$work/stopped.prn" 2>"$work/stopped.err" &
filter_pid=$!
for _ in $(seq 300); do grep -q '^PAGE: 2 ' "$work/stopped.err" && break; sleep 0.1; done
kill -TERM "$(pgrep -P "$filter_pid" -f rastertovdrx || echo "$filter_pid")" 2>/dev/null
wait "$filter_pid"
check "SIGTERM: the filter says the document was aborted" grep -q "ended through AbortDoc" "$work/stopped.err"
if expect "SIGTERM: decode accepts the stream" 0 "$vdrx" decode "$work/stopped.prn"; then
  check "SIGTERM: the pages sent before it are whole" has "$out" "2 pages (2 printed"
fi

# vdrx cups install below a prefix: the PPDs pass cupstestppd with the installed filter, and
# uninstall removes everything it listed.
prefix="$work/inst"
expect "cups install --prefix" 0 "$vdrx" cups install --prefix "$prefix"
for ppd in "$prefix"/usr/share/ppd/vdrx/*.ppd; do
  expect "cupstestppd with the installed filter: $(basename "$ppd")" 0 cupstestppd -R "$prefix" "$ppd"
done
expect "cups install: a queue needs all three options" 2 "$vdrx" cups install --prefix "$prefix" --queue Q &&
  check "cups install refusal: one line" one_error_line

# A private scheduler: its own configuration folder and loopback port, a queue whose device is
# a file, a PDF submitted with lp and job options, the output decoded. The scheduler started
# here is always stopped.
sched="$work/sched"
mkdir -p "$sched"/{spool,cache,state,log,tmp,serverbin/filter}
chmod 755 "$sched"
chmod 1777 "$sched/tmp"
for entry in /usr/lib/cups/*; do [ "$(basename "$entry")" = filter ] || ln -s "$entry" "$sched/serverbin/"; done
for entry in /usr/lib/cups/filter/*; do
  [ "$(basename "$entry")" = rastertovdrx ] || ln -s "$entry" "$sched/serverbin/filter/"
done
cp "$prefix/usr/lib/cups/filter/rastertovdrx" "$sched/serverbin/filter/rastertovdrx"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server="127.0.0.1:$port"
printf '%s\n' "Listen $server" "LogLevel debug" "Browsing No" "WebInterface No" "DefaultAuthType None" \
  "<Location />" "  Order allow,deny" "  Allow all" "</Location>" \
  "<Policy default>" "  <Limit All>" "    Order deny,allow" "  </Limit>" "</Policy>" >"$sched/cupsd.conf"
printf '%s\n' "ServerRoot $sched" "ServerBin $sched/serverbin" "DataDir /usr/share/cups" \
  "RequestRoot $sched/spool" "CacheDir $sched/cache" "StateDir $sched/state" "TempDir $sched/tmp" \
  "AccessLog $sched/log/access_log" "ErrorLog $sched/log/error_log" "PageLog $sched/log/page_log" \
  "FileDevice Yes" "Printcap $sched/printcap" >"$sched/cups-files.conf"
cupsd -f -c "$sched/cupsd.conf" -s "$sched/cups-files.conf" >"$sched/log/cupsd.out" 2>&1 &
cupsd_pid=$!
trap 'kill "$cupsd_pid" 2>/dev/null; wait "$cupsd_pid" 2>/dev/null; rm -rf "$work"' EXIT
running=no
for _ in $(seq 100); do
  lpstat -h "$server" -r 2>/dev/null | grep -q "is running" && { running=yes; break; }
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.2
done
if [ "$running" = no ]; then
  echo "SKIP private scheduler: cupsd cannot run here:"
  tail -5 "$sched/log/cupsd.out" "$sched/log/error_log" 2>/dev/null
else
  out_prn="$work/queue.prn"
  expect "lpadmin adds a file queue" 0 lpadmin -h "$server" -p Office -E -v "file://$out_prn" \
    -P "$prefix/usr/share/ppd/vdrx/vdrx-vd-rastix-c2300.ppd" -o OptionDuplex-default=True
  expect "lp submits the PDF" 0 lp -h "$server" -d Office -o Duplex=DuplexNoTumble -o Resolution=300dpi \
    -o PageSize=A4 -t "cups test" "$work/two.pdf"
  finished=no
  for _ in $(seq 600); do
    if [ -z "$(lpstat -h "$server" -o Office 2>/dev/null)" ]; then
      finished=yes
      break
    fi
    grep -q "Job stopped" "$sched/log/error_log" && break
    sleep 0.2
  done
  check "the job completes" [ "$finished" = yes ]
  [ "$finished" = yes ] || grep -E "^[ED] .*(Job|PID|rastertovdrx|ERROR|Sanitizer|ASAN|#[0-9])" "$sched/log/error_log" | tail -60
  if expect "decode the queue's output" 0 "$vdrx" decode "$out_prn"; then
    check "scheduler job: A4" has "$out" "paper A4"
    check "scheduler job: duplex" has "$out" "duplex ON"
    check "scheduler job: two pages" has "$out" "2 pages (2 printed"
    check "scheduler job: colour" grep -Eq "^page 1 at .* M [0-9.]*[1-9][0-9.]*%" <<<"$out"
  else
    grep -E "E \[|rastertovdrx" "$sched/log/error_log" | tail -8
  fi
fi
expect "cups uninstall --prefix" 0 "$vdrx" cups uninstall --prefix "$prefix"
check "uninstall removes the PPDs" [ ! -e "$prefix/usr/share/ppd/vdrx" ]
check "uninstall removes the filter" [ ! -e "$prefix/usr/lib/cups/filter/rastertovdrx" ]
check "uninstall removes the root" [ ! -e "$prefix/var/lib/vdrx/cups-root" ]

[ "$failures" -eq 0 ] && echo "all CUPS checks passed"
exit $((failures > 0))
