# Checks shared by the script tests: source it after setting $work (a private temporary folder).
# fail counts a failure and says what it was; a test ends with `exit_on_failures`.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# expect_exit TOOL STATUS WORDS ARGS…: TOOL run with ARGS exits with STATUS, and its error stream holds
# WORDS ("" for anything). Its output is left in "$work/out" and "$work/err".
expect_exit() {
    local tool="$1" status="$2" words="$3"
    shift 3
    "$tool" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$status" ] || fail "$(basename "$tool") $* exited $got, not $status: $(cat "$work/err")"
    [ -z "$words" ] || grep -qF -- "$words" "$work/err" ||
        fail "$(basename "$tool") $*: no '$words' in: $(cat "$work/err")"
}
