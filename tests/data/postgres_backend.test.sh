#!/usr/bin/env bash
# The data layer's behaviour tests, and the report views compared with the file's, on a real
# PostgreSQL server: a private cluster in a temporary folder (initdb as an unprivileged user, a free
# local port, its socket in the folder), stopped by its pid and removed at the end. Where no server
# can be started the test is skipped (77), never passed.
#
# Usage: postgres_backend.test.sh <folder holding the built test programs>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
pgbin="${TELVARIN_PG_BIN:-/usr/lib/postgresql/15/bin}"
skip() {
    echo "SKIP: $*"
    exit 77
}
[ -x "$pgbin/initdb" ] && [ -x "$pgbin/postgres" ] || skip "no PostgreSQL server programs in $pgbin"
programs=(tst_recordset tst_connection tst_shape_command tst_server_backend tst_server_login tst_contact_import
    tst_contact_export tst_shared_editing tst_call_logging)
for program in "${programs[@]}"; do
    [ -x "$bin/$program" ] || skip "$bin/$program is not built"
done

work="$(mktemp -d)"
pid=""
stop() {
    # A test may have restarted the server: its pid is the one the data folder names now.
    [ -f "$work/data/postmaster.pid" ] && pid="$(head -n 1 "$work/data/postmaster.pid")"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -INT "$pid"  # fast shutdown
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "$work"
}
trap stop EXIT
chmod 755 "$work"

# The server refuses to run as root: as root, run it as nobody.
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    command -v runuser >/dev/null || skip "running as root without runuser"
    as_owner=(runuser -u nobody --)
    chown nobody "$work"
fi

# The server listens on its socket in the private folder only (no TCP): the port number just names
# the socket there, so no other server's port can collide with it.
port=$((20000 + RANDOM % 40000))

# Every login needs a password: the tests give it through libpq's environment, the start-up test
# also without it.
password="telvarin-$RANDOM$RANDOM"
echo "$password" >"$work/password"
chmod 644 "$work/password"
"${as_owner[@]}" "$pgbin/initdb" -D "$work/data" -U telvarin --pwfile="$work/password" --auth=scram-sha-256 \
    --locale=C.UTF-8 -E UTF8 >"$work/initdb.log" 2>&1 || skip "initdb failed: $(tail -n 3 "$work/initdb.log")"
"${as_owner[@]}" "$pgbin/postgres" -D "$work/data" -k "$work" -p "$port" -c listen_addresses='' \
    -c fsync=off >"$work/server.log" 2>&1 &
pid=$!
ready=""
for _ in $(seq 100); do
    [ -S "$work/.s.PGSQL.$port" ] && ready=1 && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$ready" ] || skip "the server did not start: $(tail -n 3 "$work/server.log")"
sleep 0.3
# Stopped by the server's own pid: runuser passes no signal on.
server_pid="$(head -n 1 "$work/data/postmaster.pid" 2>/dev/null)"
[ -n "$server_pid" ] && pid="$server_pid"

# The tests stop, start and restart the server through this script, as an administrator would.
cat >"$work/control.sh" <<EOF
#!/usr/bin/env bash
# Usage: control.sh stop|start|restart
halt() {
    local pid
    pid="\$(head -n 1 "$work/data/postmaster.pid" 2>/dev/null)"
    [ -n "\$pid" ] || return 0
    kill -INT "\$pid" 2>/dev/null
    for _ in \$(seq 100); do
        kill -0 "\$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}
begin() {
    setsid ${as_owner[*]} "$pgbin/postgres" -D "$work/data" -k "$work" -p "$port" -c listen_addresses='' \\
        -c fsync=off </dev/null >>"$work/server.log" 2>&1 &
    for _ in \$(seq 100); do
        [ -S "$work/.s.PGSQL.$port" ] && [ -f "$work/data/postmaster.pid" ] && break
        sleep 0.1
    done
    sleep 0.3
}
case "\$1" in
    stop) halt ;;
    start) begin ;;
    restart) halt && begin ;;
    *) exit 2 ;;
esac
EOF
chmod 755 "$work/control.sh"
export TELVARIN_TEST_SERVER_CONTROL="$work/control.sh"

export TELVARIN_TEST_SERVER="postgresql://telvarin@/postgres?host=$work&port=$port"
export PGPASSWORD="$password"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
failures=0

# The schema tool: demo data up to an empty database, a second run refused, a bad call explained.
if command -v psql >/dev/null && [ -x "$bin/telvarin-createdb" ]; then
    psql -h "$work" -p "$port" -U telvarin -d postgres -qc "CREATE DATABASE tool_check" >/dev/null
    uri="postgresql://telvarin@/tool_check?host=$work&port=$port"
    if ! "$bin/telvarin-createdb" --server "$uri" --demo >"$work/tool.out" 2>&1; then
        echo "FAIL: telvarin-createdb --server --demo: $(cat "$work/tool.out")"
        failures=$((failures + 1))
    fi
    contacts="$(psql -h "$work" -p "$port" -U telvarin -d tool_check -tAc 'SELECT count(*) FROM "Contacts"')"
    [ "${contacts:-0}" -gt 0 ] || { echo "FAIL: no demo contacts on the server"; failures=$((failures + 1)); }
    "$bin/telvarin-createdb" --server "$uri" >"$work/tool.out" 2>&1
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "already holds" "$work/tool.out"; then
        echo "FAIL: a second schema was not refused (status $status): $(cat "$work/tool.out")"
        failures=$((failures + 1))
    fi
    again="$(psql -h "$work" -p "$port" -U telvarin -d tool_check -tAc 'SELECT count(*) FROM "Contacts"')"
    [ "$again" = "$contacts" ] || { echo "FAIL: the refused run changed the contacts"; failures=$((failures + 1)); }
    "$bin/telvarin-createdb" --server >/dev/null 2>&1
    [ $? -eq 2 ] || { echo "FAIL: --server without an address was not refused"; failures=$((failures + 1)); }
    echo "telvarin-createdb on the server: $contacts demo contacts, a second run refused"

    # The program itself, started on the server, outlives a restart of the server: it hears the
    # restart (its listener reads again what it missed) and goes on with a new session.
    if [ -x "$bin/telvarin" ]; then
        home="$work/home"
        mkdir -p "$home/.config/Quillmere"
        printf '[Database]\nServer="%s"\n' "$uri" >"$home/.config/Quillmere/Telvarin.conf"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" "$bin/telvarin" >"$work/program.out" 2>&1 &
        program=$!
        sleep 8
        if ! kill -0 "$program" 2>/dev/null; then
            echo "FAIL: the program did not start on the server: $(cat "$work/program.out")"
            failures=$((failures + 1))
        else
            "$work/control.sh" restart
            sleep 12
            if kill -0 "$program" 2>/dev/null; then
                echo "the program outlived a restart of the server"
                kill "$program"
                wait "$program" 2>/dev/null
            else
                wait "$program"
                echo "FAIL: the program ended (status $?) when the server restarted: $(cat "$work/program.out")"
                failures=$((failures + 1))
            fi
        fi
    fi
fi

for program in "${programs[@]}"; do
    if "$bin/$program" >"$work/$program.out" 2>&1; then
        echo "PASS: $program on the server ($(grep -h '^Totals' "$work/$program.out"))"
    else
        echo "FAIL: $program on the server"
        grep -v '^PASS' "$work/$program.out" | head -n 60
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
