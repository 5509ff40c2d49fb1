#!/bin/sh
# scripts/wine-run over a stand-in for Wine that follows a plan, one word per start:
# "start" fails as Wine does when it cannot start the program, "fault" is the program's
# own failure, "ok" passes. Only a failure to start is retried, once, and said.
#   wine_run.sh WINE_RUN WORK
set -u
wine_run=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cat >"$work/wine" <<'FAKE'
#!/bin/sh
n=$(($(cat "$FAKE_DIR/starts" 2>/dev/null || echo 0) + 1))
echo "$n" >"$FAKE_DIR/starts"
case $(echo "$FAKE_PLAN" | cut -d' ' -f"$n") in
  start) echo "Application could not be started, or no application associated with the specified file." >&2
         echo "ShellExecuteEx failed: Internal error." >&2; exit 1 ;;
  fault) echo "program: out of range" >&2; exit 3 ;;
  *) echo "ran $*"; exit 0 ;;
esac
FAKE
chmod +x "$work/wine"
failed=0

# plan | status | starts | retries said
while read -r plan status starts retries; do
  rm -f "$work/starts" "$work/retries.log"
  out=$(FAKE_DIR=$work FAKE_PLAN=$(echo "$plan" | tr , ' ') KORIN_WINE="$work/wine" \
        KORIN_WINE_RETRY_LOG="$work/retries.log" "$wine_run" test.exe --x 2>"$work/stderr")
  got_status=$?
  got_starts=$(cat "$work/starts")
  got_retries=$(grep -c 'retrying once, Wine did not start test.exe (ShellExecuteEx failed: Internal error.)' "$work/stderr")
  logged=$(cat "$work/retries.log" 2>/dev/null | wc -l)
  if [ "$got_status" != "$status" ] || [ "$got_starts" != "$starts" ] || [ "$got_retries" != "$retries" ] ||
     [ "$logged" != "$retries" ]; then
    echo "FAIL: plan $plan: status $got_status, $got_starts starts, $got_retries retries said, $logged logged;" \
         "want $status, $starts, $retries"
    cat "$work/stderr"
    failed=1
  fi
  if [ "$status" = 0 ] && [ "$out" != "ran test.exe --x" ]; then echo "FAIL: plan $plan: output '$out'"; failed=1; fi
done <<'CASES'
ok          0 1 0
start,ok    0 2 1
start,start 1 2 1
start,fault 3 2 1
fault,ok    3 1 0
CASES

# The program's own standard error reaches the caller as it is.
rm -f "$work/starts"
FAKE_DIR=$work FAKE_PLAN=fault KORIN_WINE="$work/wine" "$wine_run" test.exe 2>"$work/stderr" >/dev/null
[ "$(cat "$work/stderr")" = "program: out of range" ] || { echo "FAIL: standard error: $(cat "$work/stderr")"; failed=1; }

[ "$failed" = 0 ] && echo "wine-run retries only a failure to start, once"
exit "$failed"
