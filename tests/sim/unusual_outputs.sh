#!/bin/sh
# korin-sim's outputs on the files people really have (POSIX): a link is written through and
# stays a link; a device is written and never replaced; "-" is the standard output, with
# korin-sim's own words on the standard error; a read-only file is refused with the reason;
# an output that fails (past the file-size limit) stops the drive at once and the message
# names what was written; SIGTERM and SIGINT end a drive leaving every old output and no
# temporary file or private plug-in folder, with status 143 and 130; a replay alike.
#   unusual_outputs.sh KORIN_SIM PLUGIN SCENARIO WORK
set -u
sim=$1 plugin=$2 scenario=$3 work=$4
rm -rf "$work"
mkdir -p "$work/tmp"
cd "$work" || exit 1
# The private plug-in folder goes to a temporary folder of this test's own.
export TMPDIR="$work/tmp"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
run() { "$sim" run --plugin "$plugin" --quiet "$@"; }

# A link, written through: the link stays, its target gets the trace.
echo old >target.csv
ln -s target.csv link.csv
run --trace link.csv >/dev/null || fail "trace through a link"
[ -L link.csv ] || fail "the link was replaced by a file"
head -c 8 target.csv | grep -q '^time_ms' || fail "the link's target did not get the trace"

# A device (a copy of /dev/null's node where the test may make one), written, never replaced.
device=/dev/null
if mknod null-copy c 1 3 2>/dev/null; then device=$work/null-copy; fi
run --trace "$device" >/dev/null || fail "trace to the device $device"
[ -c "$device" ] || fail "the device $device was replaced"

# "-": the trace on the standard output, the verdict on the standard error.
run --trace - >stdout.csv 2>stderr.txt || fail "trace to the standard output"
head -c 8 stdout.csv | grep -q '^time_ms' || fail "no trace on the standard output"
grep -q 'expectations met' stderr.txt || fail "the verdict is not on the standard error"
grep -q 'expectations met' stdout.csv && fail "the verdict is mixed into the trace"

# Read-only: refused, the file kept.
echo kept >read-only.csv
chmod 444 read-only.csv
out=$(run --trace read-only.csv 2>&1) && fail "a read-only output was accepted"
echo "$out" | grep -q 'read-only.csv: it is read-only' || fail "no reason for the read-only file: $out"
[ "$(cat read-only.csv)" = kept ] || fail "the read-only file was changed"

# A long drive whose trace goes past the file-size limit: stopped at once, the plot written.
sed -e 's/^duration_s = .*/duration_s = 3600/' -e '/^end_m/d' "$scenario" >long.toml
echo old >limited.csv
echo old >plot.svg
# The limit lets the private copy of the plug-in through, not the hour's trace (some 60 MB).
# (ulimit -f counts 512-byte blocks)
limit=$(( $(wc -c <"$plugin") / 512 + 12000 ))
out=$( (ulimit -f $limit; exec "$sim" run long.toml --plugin "$plugin" --quiet --trace limited.csv --plot plot.svg) 2>&1)
status=$?
[ $status -eq 2 ] || fail "a failing trace gave status $status"
echo "$out" | grep -q 'the drive stopped at [0-9.]* s, when an output could not be written; written: the plot (plot.svg) (up to that moment); not written, their old files kept: the trace (limited.csv)' ||
  fail "no word of what was written: $out"
stopped=$(echo "$out" | sed -n 's/.*the drive stopped at \([0-9]*\)\..*/\1/p')
[ -n "$stopped" ] && [ "$stopped" -lt 3000 ] || fail "the drive went on after the trace failed: $out"
[ "$(cat limited.csv)" = old ] || fail "the failed trace replaced the old one"
grep -q '<svg' plot.svg || fail "the plot was not written"

# Interrupted: every old output kept, nothing left behind.
sed -e 's/^duration_s = .*/duration_s = 86400/' -e '/^end_m/d' "$scenario" >day.toml
for signal in TERM INT; do
  echo old >day.csv
  "$sim" run day.toml --plugin "$plugin" --quiet --trace day.csv 2>interrupted.txt &
  pid=$!
  # Wait until the drive writes (its temporary file is there), then interrupt it.
  for i in $(seq 100); do ls -a | grep -q '^\.day\.csv\..*\.korin-sim\.tmp$' && break; sleep 0.05; done
  kill -$signal $pid
  wait $pid
  status=$?
  expected=143; [ $signal = INT ] && expected=130
  [ $status -eq $expected ] || fail "SIG$signal: status $status, expected $expected"
  grep -q "interrupted (SIG$signal)" interrupted.txt || fail "SIG$signal: $(cat interrupted.txt)"
  [ "$(cat day.csv)" = old ] || fail "SIG$signal: the old trace was not kept"
  ls -a | grep -q 'korin-sim.tmp' && fail "SIG$signal: a temporary file was left"
  [ -z "$(ls tmp)" ] || fail "SIG$signal: the private plug-in folder was left: $(ls tmp)"
done

# A replay is hosted the same way: its verdict beside a trace on the standard output goes
# to the standard error; a failing output stops it; an interruption leaves every old output.
sed -e 's/^duration_s = .*/duration_s = 3600/' -e '/^end_m/d' "$scenario" >hours.toml
run hours.toml --record hours.krec >/dev/null || fail "no recording to replay"
# A recording the file-size limit cuts short is handed over with word that it is not whole:
# four hours, where they record more than the plug-in's size, which the limit must let
# through (a sanitized plug-in is larger than that).
small=$(( $(wc -c <"$plugin") / 512 + 400 ))
if [ $(( $(wc -c <hours.krec) * 4 )) -gt $(( small * 512 * 11 / 10 )) ]; then
  sed -e 's/^duration_s = .*/duration_s = 14400/' -e '/^end_m/d' "$scenario" >four.toml
  out=$( (ulimit -f $small; exec "$sim" run four.toml --plugin "$plugin" --quiet --record limited.krec) 2>&1)
  status=$?
  [ $status -eq 2 ] || fail "a recording cut short gave status $status: $out"
  echo "$out" | grep -q 'the recording limited.krec is not whole: it holds [0-9.]* minutes of the drive' ||
    fail "no word that the recording is not whole: $out"
  [ -s limited.krec ] || fail "the recording cut short was not handed over"
fi
"$sim" replay hours.krec --plugin "$plugin" --quiet --trace - >replayed.csv 2>replay-stderr.txt ||
  fail "replay with its trace on the standard output: $(cat replay-stderr.txt)"
head -c 8 replayed.csv | grep -q '^time_ms' || fail "no replayed trace on the standard output"
grep -q '^identical over' replay-stderr.txt || fail "the replay's verdict is not on the standard error"
echo old >limited.csv
out=$( (ulimit -f $limit; exec "$sim" replay hours.krec --plugin "$plugin" --quiet --trace limited.csv --plot plot.svg) 2>&1)
status=$?
[ $status -eq 2 ] || fail "a failing replayed trace gave status $status"
echo "$out" | grep -q 'the drive stopped at [0-9.]* s, when an output could not be written; written: the plot (plot.svg) (up to that moment); not written, their old files kept: the trace (limited.csv)' ||
  fail "replay: no word of what was written: $out"
[ "$(cat limited.csv)" = old ] || fail "the failed replayed trace replaced the old one"
echo old >hours.csv
"$sim" replay hours.krec --plugin "$plugin" --quiet --trace hours.csv 2>interrupted.txt &
pid=$!
for i in $(seq 100); do ls -a | grep -q '^\.hours\.csv\..*\.korin-sim\.tmp$' && break; sleep 0.02; done
kill -INT $pid
wait $pid
status=$?
[ $status -eq 130 ] || fail "replay, SIGINT: status $status, expected 130"
grep -q "interrupted (SIGINT)" interrupted.txt || fail "replay, SIGINT: $(cat interrupted.txt)"
[ "$(cat hours.csv)" = old ] || fail "replay, SIGINT: the old trace was not kept"
ls -a | grep -q 'korin-sim.tmp' && fail "replay, SIGINT: a temporary file was left"
[ -z "$(ls tmp)" ] || fail "replay, SIGINT: the private plug-in folder was left: $(ls tmp)"

[ $failed -eq 0 ] && echo "outputs: links, devices, standard output, read-only, a failing output, interruptions, of a run and a replay: ok"
exit $failed
