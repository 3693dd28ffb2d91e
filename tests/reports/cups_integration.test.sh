#!/usr/bin/env bash
# Report 1 against a real print server: starts a CUPS scheduler of its own (own configuration, socket,
# spool and printer list in a temporary folder, so the machine's printers and options stay untouched),
# adds a CUPS-PDF printer as the default with portrait orientation, runs tst_cups_printing (which shows
# report 1, checks landscape during and portrait after, and prints page 1), then finds the PDF the
# printer wrote. Exit 77 (skipped) when no scheduler can be started here.
#
# Usage: cups_integration.test.sh BIN_DIR
set -uo pipefail

BIN="${1:?usage: $0 BIN_DIR}"
QUEUE=TelvarinPDF
JOB="telvarin-cups-test-$$"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ -x "$BIN/tst_cups_printing" ] || fail "$BIN/tst_cups_printing has not been built"
CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$CUPSD" ] || skip "cupsd is not installed (Debian package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
for tool in lpadmin lpoptions lpstat lpinfo pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin"
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# The scheduler runs its backends as root only when it is root itself; cups-pdf insists on it.
[ "$(id -u)" -eq 0 ] || skip "a CUPS scheduler with the cups-pdf backend needs root"

WORK=$(mktemp -d /tmp/telvarin-cups.XXXXXX)
chmod 755 "$WORK"
CUPSD_PID=""
cleanup() {
    if [ -n "$CUPSD_PID" ] && kill -0 "$CUPSD_PID" 2>/dev/null; then
        kill "$CUPSD_PID"
        for _ in $(seq 50); do kill -0 "$CUPSD_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$CUPSD_PID" 2>/dev/null
        wait "$CUPSD_PID" 2>/dev/null
    fi
    [ -n "${FOUND:-}" ] && rm -f "$FOUND"
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK"/{root/ppd,spool/tmp,cache,state,log,home}
cat >"$WORK/root/cupsd.conf" <<EOF
LogLevel info
Listen $WORK/cups.sock
Browsing No
WebInterface No
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$WORK/root/cups-files.conf" <<EOF
SystemGroup root
ServerRoot $WORK/root
RequestRoot $WORK/spool
CacheDir $WORK/cache
StateDir $WORK/state
TempDir $WORK/spool/tmp
AccessLog $WORK/log/access_log
ErrorLog $WORK/log/error_log
PageLog $WORK/log/page_log
Printcap $WORK/printcap
EOF
cp /etc/cups/raw.types /etc/cups/raw.convs "$WORK/root/" 2>/dev/null

# Clients (lpadmin, lpoptions, the test program) talk to this scheduler and keep their options here.
export CUPS_SERVER="$WORK/cups.sock" CUPS_SERVERROOT="$WORK/root" HOME="$WORK/home"
unset PRINTER LPDEST

"$CUPSD" -f -c "$WORK/root/cupsd.conf" -s "$WORK/root/cups-files.conf" >"$WORK/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    cat "$WORK/log/cupsd.out" "$WORK/log/error_log" 2>/dev/null | tail -20
    skip "the CUPS scheduler could not be started here"
fi

PPD=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt/ {print $1; exit}')
[ -n "$PPD" ] || PPD=$(lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/ {print $1; exit}')
[ -n "$PPD" ] || skip "no CUPS-PDF driver is listed by lpinfo -m"
lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$PPD" 2>&1 | grep -v deprecated
lpadmin -d "$QUEUE" || fail "could not make $QUEUE the default printer"
lpoptions -d "$QUEUE" >/dev/null
lpoptions -p "$QUEUE" -o orientation-requested=3 -o media=A4 || fail "could not set the printer's options"
lpstat -d

# Where cups-pdf puts files: the job owner's home folder (from the password file), or the anonymous one.
OWNER_HOME=$(getent passwd "$(id -un)" | cut -d: -f6)
OUTPUTS=("$OWNER_HOME/PDF" /var/spool/cups-pdf/ANONYMOUS)

TELVARIN_CUPS_TEST=1 TELVARIN_CUPS_PRINTER="$QUEUE" TELVARIN_CUPS_JOB="$JOB" QT_QPA_PLATFORM=offscreen \
    "$BIN/tst_cups_printing" || fail "tst_cups_printing failed"

FOUND=""
for _ in $(seq 120); do
    FOUND=$(find "${OUTPUTS[@]}" -maxdepth 1 -name "*${JOB}*.pdf" 2>/dev/null | head -1)
    [ -n "$FOUND" ] && ! lpstat -o "$QUEUE" 2>/dev/null | grep -q . && break
    sleep 0.5
done
if [ -z "$FOUND" ]; then
    lpstat -W all -o "$QUEUE"
    tail -20 "$WORK/log/error_log"
    fail "the printer wrote no PDF for job $JOB in ${OUTPUTS[*]}"
fi
echo "printed: $FOUND"
# The printer's own PDF is the page as the print chain rasterised it; the document the program sent
# is kept in the spool folder and shows what was printed: one landscape page of report 1.
[ "$(pdfinfo "$FOUND" 2>/dev/null | awk '/^Pages:/ {print $2}')" = "1" ] || fail "the printer did not write one page"
SENT=$(find "$WORK/spool" -maxdepth 1 -name 'd*-001' | head -1)
[ -n "$SENT" ] || fail "the print job's document is not in the spool folder"
pdfinfo "$SENT" | grep -E "Pages|Page size"
[ "$(pdfinfo "$SENT" | awk '/^Pages:/ {print $2}')" = "1" ] || fail "the program sent more than the one page asked for"
pdfinfo "$SENT" | awk '/^Page size:/ {exit !($3 > $5)}' || fail "the page was not sent in landscape"
pdftotext -layout "$SENT" - | grep -q "Alphabetical Contact Listing" || fail "the page sent lacks the report's title"
pdftotext -layout "$SENT" - | grep -q "Page 1 of" || fail "the page sent lacks its page footer"
[ "$(lpoptions -p "$QUEUE" | grep -o 'orientation-requested=[0-9]*')" = "orientation-requested=3" ] ||
    fail "the printer was not given back its portrait orientation"
echo "1 passed, 0 failed"
