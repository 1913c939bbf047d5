#!/usr/bin/env bash
# Checks scripts/server-setup.sh: the subnet check, the pg_hba.conf block, the listening
# addresses and desk.ini need no server; then, as root, the whole set-up runs on a throw-away
# cluster (pg_virtualenv): with a stand-in for an installed vardeen-createdb, and through the
# real tool, which creates the first account and imports a VARDEEN.DB. Exits 77 (skipped) when a
# part could not run, and says which.
# Arguments: the source folder, the built vardeen-createdb.
set -euo pipefail
source_dir=$1
tool=$2
script=$source_dir/scripts/server-setup.sh
flunk() {
    echo "FAIL: $*" >&2
    exit 1
}

# Inside pg_virtualenv, which sets PGPORT and its superuser's PGPASSWORD.
on_cluster() {
    local with_tool=$1
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    local config=$work/etc
    # Stands in for vardeen-createdb: makes one table as the role and, like the tool, refuses a
    # database that has it.
    mkdir "$work/bin" "$work/old"
    cat >"$work/bin/vardeen-createdb" <<'STANDIN'
#!/usr/bin/env bash
set -euo pipefail
if [ $# = 0 ]; then
    echo "usage: vardeen-createdb --server CONNINFO" >&2
    exit 2
fi
[ "$1" = --server ]
echo "$*" >>"$(dirname "$0")/../standin.log"
psql -X -q -v ON_ERROR_STOP=1 "$2" -c 'CREATE TABLE "Employee" ("IDNumber" text)'
STANDIN
    # An installed tool from before the server.
    printf '#!/bin/sh\necho "usage: vardeen-createdb PATH" >&2\nexit 2\n' >"$work/old/vardeen-createdb"
    chmod +x "$work/bin/vardeen-createdb" "$work/old/vardeen-createdb"
    printf 'InitialAdminUser=chief\nInitialAdminPassword=first-account-8\n' >"$work/first.ini"
    # Without Debian's loopback rules the desks' rule is the only way in over the network, so
    # the connections below show what it lets in.
    local hba socket
    hba=$(psql -XAtc "SHOW hba_file")
    socket=$(psql -XAtc "SHOW unix_socket_directories")
    sed -i '/^host/d' "$hba"
    psql -Xqc "SELECT pg_reload_conf()" >/dev/null
    # The superuser from here on: over the socket, as postgres.
    sql() { (cd / && runuser -u postgres -- psql -XAt -h "${socket%%,*}" "$@"); }

    # One that cannot make tables on a server is refused before anything changes.
    if PATH=$work/old:$PATH bash "$script" 127.0.0.1/32 --config-dir "$config" >"$work/old.out" 2>&1; then
        flunk "an installed vardeen-createdb without --server was taken"
    fi
    grep -q "cannot set up a server" "$work/old.out" && ! grep -q Creating "$work/old.out" ||
        flunk "the old vardeen-createdb was not refused at once: $(cat "$work/old.out")"

    # None installed: the script says it builds one in its checkout (here a copy whose
    # dependency installer fails at once), and a set-up that stops there is finished by the next.
    touch "$work/built"
    if ! command -v vardeen-createdb >/dev/null; then
        mkdir -p "$work/checkout/scripts"
        cp "$script" "$work/checkout/scripts/"
        printf '#!/bin/sh\necho installer >>"%s"\nexit 1\n' "$work/built" \
            >"$work/checkout/scripts/install-deps.sh"
        chmod +x "$work/checkout/scripts/install-deps.sh"
        if bash "$work/checkout/scripts/server-setup.sh" 127.0.0.1/32 --config-dir "$config" \
            >"$work/built.out" 2>&1; then
            flunk "the set-up went on without a vardeen-createdb"
        fi
        grep -q "Building vardeen-createdb in $work/checkout/build/release" "$work/built.out" &&
            grep -q installer "$work/built" || flunk "no build was announced and begun: $(cat "$work/built.out")"
    else
        echo "NOTE: vardeen-createdb is installed here, so building one in the checkout is not checked"
    fi

    # The installed one (the stand-in on PATH), with the first account named.
    PATH=$work/bin:$PATH bash "$script" 127.0.0.1/32 --config-dir "$config" --settings "$work/first.ini" \
        >"$work/first" 2>&1 || flunk "the set-up failed: $(cat "$work/first")"
    grep -q "with $work/bin/vardeen-createdb" "$work/first" ||
        flunk "the installed vardeen-createdb was not used: $(cat "$work/first")"
    [ "$(cat "$work/standin.log")" = "--server host=${socket%%,*} port=$PGPORT dbname=vardeen user=vardeen --settings $work/first.ini" ] ||
        flunk "vardeen-createdb was not given the settings: $(cat "$work/standin.log")"
    [ "$(stat -c %a "$config/desk.ini")" = 600 ] || flunk "desk.ini is readable by others"
    local password
    password=$(sed -n 's/^Password=//p' "$config/desk.ini")
    [[ $password =~ ^[0-9a-f]{48}$ ]] || flunk "desk.ini holds no generated password: $password"
    # Desks on this machine alone: they come from 127.0.0.1, and nothing listens beyond it.
    diff <(printf '%s\n' Server=127.0.0.1 "Port=$PGPORT" \
        Database=vardeen User=vardeen "Password=$password" ServerCertificate=server.crt) \
        "$config/desk.ini" ||
        flunk "desk.ini holds other lines"
    [ "$(sql -c "SHOW listen_addresses")" = localhost ] ||
        flunk "the server listens beyond this machine for desks on it"
    ! grep -rqF "$password" "$work"/*.out "$work/first" "$(dirname "$PG_CLUSTER_CONF_ROOT")/log" ||
        flunk "the password was printed or logged"
    grep -qF "Password=(see $config/desk.ini)" "$work/first" || flunk "the desks' steps are not shown"

    [ "$(sql -c "SELECT pg_get_userbyid(datdba), datcollate, datctype,
                              pg_encoding_to_char(encoding)
                       FROM pg_database WHERE datname = 'vardeen'")" = "vardeen|C|C|UTF8" ] ||
        flunk "the database vardeen is not the role's with C collation in UTF8"
    [ "$(sql -c "SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = 'vardeen'")" \
        = 'SCRAM-SHA-256$' ] || flunk "the role's password is not kept as a SCRAM verifier"
    [ "$(grep -c '^hostssl' "$hba")" = 1 ] && grep -q '^local.*all.*peer' "$hba" ||
        flunk "pg_hba.conf has another rule for the desks, or lost Debian's local ones"

    # A desk: TLS with the server's certificate verified, the role, its password.
    desk() { # password sslmode [user]
        PGPASSWORD=$1 psql -XAt -c 'SELECT count(*) FROM "Employee"' \
            "host=$(sed -n 's/^Server=//p' "$config/desk.ini") port=$PGPORT dbname=vardeen user=${3:-vardeen} sslmode=$2 sslrootcert=$config/server.crt" \
            2>&1
    }
    local answer
    answer=$(desk "$password" verify-ca) && [ "$answer" = 0 ] || flunk "a desk cannot connect: $answer"
    ! desk "$password" disable >/dev/null || flunk "a desk connected without TLS"
    ! desk "${password}0" verify-ca >/dev/null || flunk "a wrong password was let in"
    ! desk "$PGPASSWORD" verify-ca postgres >/dev/null || flunk "the superuser was let in"

    # Again: nothing changes, the tool is not run; an import into the tables is refused.
    bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$work/bin/vardeen-createdb" >"$work/second" 2>&1 ||
        flunk "the second set-up failed: $(cat "$work/second")"
    grep -q "set up already" "$work/second" && grep -q "stay as they are" "$work/second" ||
        flunk "the second set-up changed something: $(cat "$work/second")"
    [ "$(grep -c . "$work/standin.log")" = 1 ] || flunk "the tables were made twice"
    [ "$(desk "$password" verify-ca)" = 0 ] || flunk "the role's password changed"
    touch "$work/VARDEEN.DB"
    if bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$work/bin/vardeen-createdb" \
        --import "$work/VARDEEN.DB" >"$work/third" 2>&1; then
        flunk "an import into existing tables went through"
    fi

    [ "$with_tool" = yes ] || return 0
    # The real tool: the first account from the file named, and from no vardeen.ini beside it.
    account() { # the set-up's further arguments
        sql -q -c "DROP DATABASE vardeen"
        bash "$script" 127.0.0.1/32 --config-dir "$config" "$@" >"$work/account" 2>&1 ||
            flunk "the set-up with the real tool failed: $(cat "$work/account")"
        sql -d vardeen -c "SELECT username || ' ' || (userpass LIKE '%first-account-8%')
                           FROM setup"
    }
    mkdir "$work/tool"
    cp "$tool" "$work/tool/"
    printf 'InitialAdminUser=beside\n' >"$work/tool/vardeen.ini"
    [ "$(account --createdb "$work/tool/$(basename "$tool")")" = "admin false" ] ||
        flunk "the first account is not the default one"
    [ "$(account --createdb "$tool" --settings "$work/first.ini")" = "chief false" ] ||
        flunk "the first account is not the one of --settings, or its password is stored plainly"

    # The change log, for the program's role: rows are read and added, never changed or
    # removed, and neither the table nor its trigger can be dropped or turned off.
    as_program() { # SQL
        PGPASSWORD=$password psql -XAt -v ON_ERROR_STOP=1 -c "$1" \
            "host=127.0.0.1 port=$PGPORT dbname=vardeen user=vardeen sslmode=verify-ca sslrootcert=$config/server.crt" 2>&1
    }
    append_only() { # when
        local answer statement
        answer=$(as_program "INSERT INTO ChangeLog (Seq, Action) VALUES
                             ((SELECT COALESCE(max(Seq), 0) + 1 FROM ChangeLog), 'checked')") ||
            flunk "$1: the program cannot add a change log row: $answer"
        [ "$(as_program "SELECT count(*) FROM ChangeLog WHERE Action = 'checked'")" = 1 ] ||
            flunk "$1: the program cannot read the change log"
        for statement in "UPDATE ChangeLog SET Action = 'altered'" "DELETE FROM ChangeLog" \
            "TRUNCATE ChangeLog" "DROP TABLE ChangeLog" "DROP TRIGGER ChangeLogKeep ON ChangeLog" \
            "ALTER TABLE ChangeLog DISABLE TRIGGER ChangeLogKeep" "DROP INDEX ChangeLogEmployee" \
            "DROP FUNCTION changelog_keep() CASCADE" \
            "CREATE OR REPLACE FUNCTION changelog_keep() RETURNS trigger LANGUAGE plpgsql AS
             \$\$ BEGIN RETURN NULL; END \$\$" \
            "ALTER SCHEMA public RENAME TO kept" "DROP SCHEMA public CASCADE"; do
            ! answer=$(as_program "$statement") || flunk "$1: the program's role could: $statement"
        done
        [ "$(sql -d vardeen -c "SELECT count(*) || ' ' || min(Action) FROM ChangeLog")" = "1 checked" ] ||
            flunk "$1: the change log's rows changed"
        [ "$(sql -d vardeen -c "SELECT pg_get_userbyid(relowner) FROM pg_class
                                WHERE relname IN ('changelog', 'changelogemployee')
                                UNION SELECT pg_get_userbyid(proowner) FROM pg_proc
                                WHERE proname = 'changelog_keep'")" = vardeen_log ] ||
            flunk "$1: the change log is not vardeen_log's"
        # The program still makes its tables.
        answer=$(as_program "CREATE TABLE made (n int); DROP TABLE made") ||
            flunk "$1: the program's role can no longer make a table: $answer"
    }
    append_only "a new database"
    # A database made before the change log, which the program upgraded: it added the table as
    # its own role, and the set-up run again gives it over.
    sql -q -d vardeen -c "DROP TABLE ChangeLog; DROP FUNCTION changelog_keep()"
    sed -n '/^CREATE TABLE ChangeLog/,$p' "$source_dir/db/schema-server.sql" >"$work/changelog.sql"
    PGPASSWORD=$password psql -Xq -v ON_ERROR_STOP=1 -f "$work/changelog.sql" \
        "host=127.0.0.1 port=$PGPORT dbname=vardeen user=vardeen sslmode=verify-ca sslrootcert=$config/server.crt" ||
        flunk "the program's role could not add a change log"
    bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$tool" >"$work/upgraded" 2>&1 ||
        flunk "the set-up after an upgrade failed: $(cat "$work/upgraded")"
    grep -q "only be read and added to" "$work/upgraded" ||
        flunk "the set-up did not protect the upgraded change log: $(cat "$work/upgraded")"
    append_only "an upgraded database"

    # A sample VARDEEN.DB imported table by table, then a second import refused.
    sql -q -c "DROP DATABASE vardeen"
    "$tool" --demo "$work/demo.db" --employees 30 >/dev/null
    bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$tool" \
        --import "$work/demo.db" >"$work/import" 2>&1 || flunk "the import failed: $(cat "$work/import")"
    counts() {
        local table stored
        for table in $(sqlite3 "$work/demo.db" "SELECT name FROM sqlite_master WHERE type = 'table'
                                                 AND name NOT LIKE 'sqlite%' ORDER BY name"); do
            stored=$(sql -d vardeen -c "SELECT tablename FROM pg_tables
                WHERE schemaname = 'public' AND lower(tablename) = lower('$table')")
            [ -n "$stored" ] || flunk "the table $table was not imported"
            echo "$table $(sqlite3 "$work/demo.db" "SELECT count(*) FROM \"$table\"")" \
                "$(sql -d vardeen -c "SELECT count(*) FROM \"$stored\"")"
        done
    }
    local before
    before=$(counts)
    awk '$2 != $3 { exit 1 }' <<<"$before" || flunk "rows differ after the import: $before"
    if bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$tool" \
        --import "$work/demo.db" >"$work/again" 2>&1; then
        flunk "a second import went through"
    fi
    [ "$(counts)" = "$before" ] || flunk "the refused import changed rows"
}
if [ "${3:-}" = --on-cluster ]; then
    on_cluster "$4"
    exit
fi

# --- Without a server ---
# shellcheck source=/dev/null
source "$script"
while read -r subnet expected; do
    actual=invalid
    valid_subnet "$subnet" && actual=valid
    [ "$actual" = "$expected" ] || flunk "$subnet taken as $actual"
done <<'CASES'
192.168.1.0/24 valid
10.0.0.0/8 valid
192.168.1.7/32 valid
0.0.0.0/0 valid
fd00:1::/64 valid
2001:db8:0:0:0:0:0:0/32 valid
::1/128 valid
fe80::/10 valid
192.168.1.5/24 invalid
fd00::1/64 invalid
fe81::/10 invalid
1.2.3.0/33 invalid
2001:db8::/129 invalid
256.1.1.0/24 invalid
01.2.3.0/24 invalid
1.2.3/24 invalid
1.2.3.0 invalid
1.2.3.0/024 invalid
1:2:3:4:5:6:7:8:9/128 invalid
1::2::/64 invalid
:1::/64 invalid
fd00::g/64 invalid
CASES
# Text after the subnet would reach pg_hba.conf.
for subnet in "192.168.1.0/24 all" $'10.0.0.0/8\nhost' "10.0.0.0/8'" "" "/24"; do
    ! valid_subnet "$subnet" || flunk "'$subnet' taken as a subnet"
done
while read -r subnet address expected; do
    actual=out
    subnet_contains "$subnet" "$address" && actual=in
    [ "$actual" = "$expected" ] || flunk "$address taken as $actual of $subnet"
done <<'CASES'
192.168.1.0/24 192.168.1.77 in
192.168.1.0/24 192.168.2.1 out
10.0.0.0/8 10.255.1.1 in
fd00::/64 fd00::2 in
fd00::/64 fd00:0:0:1::2 out
192.168.1.0/24 fd00::2 out
CASES
# The server listens on the network unless the desks are this machine itself.
while read -r subnet expected; do
    actual=$(subnet=$subnet cert_file=c key_file=k server_settings | sed -n 's/^listen_addresses = //p')
    [ "$actual" = "$expected" ] || flunk "for $subnet the server listens on $actual"
done <<'CASES'
127.0.0.1/32 'localhost'
127.0.0.0/8 'localhost'
127.0.0.0/16 'localhost'
::1/128 'localhost'
0:0:0:0:0:0:0:1/128 'localhost'
127.0.0.5/32 '*'
126.0.0.0/7 '*'
0.0.0.0/0 '*'
192.168.1.0/24 '*'
::/0 '*'
::/127 '*'
fd00:1::/64 '*'
CASES
help=$(bash "$script" --help) || flunk "--help failed"
for option in --import --settings --new-password --createdb --cluster --config-dir; do
    grep -q -- "$option " <<<"$help" || flunk "--help does not name $option"
done
# A bad subnet is refused before anything is installed or written.
if out=$(bash "$script" 192.168.1.5/24 --config-dir /nonexistent/etc 2>&1); then
    flunk "the script took a bad subnet"
fi
grep -q "not a subnet" <<<"$out" || flunk "no reason for the refused subnet: $out"
if out=$(bash "$script" 192.168.1.0/24 --settings /nonexistent/first.ini --config-dir /nonexistent/etc 2>&1); then
    flunk "the script took a missing settings file"
fi
grep -q "no file /nonexistent/first.ini" <<<"$out" || flunk "no reason for the refused settings: $out"

# The block goes before the first rule and replaces its earlier self; other lines stay.
debian_hba='# TYPE  DATABASE  USER  ADDRESS  METHOD

local   all             postgres                                peer
host    all             all             127.0.0.1/32            scram-sha-256
host    all             all             0.0.0.0/0               md5'
once=$(hba_with_desks 10.0.0.0/8 <<<"$debian_hba")
twice=$(hba_with_desks 192.168.1.0/24 <<<"$once")
rules() { grep -v '^#' | grep .; }
diff <(rules <<<"$twice") - <<'RULES' || flunk "the pg_hba.conf rules differ"
local   vardeen         vardeen                                 scram-sha-256
hostssl vardeen         vardeen         192.168.1.0/24          scram-sha-256
local   all             postgres                                peer
host    all             all             127.0.0.1/32            scram-sha-256
host    all             all             0.0.0.0/0               md5
RULES
[ "$(other_network_rules <<<"$twice")" = "$(tail -1 <<<"$debian_hba")" ] ||
    flunk "the rule letting everybody in was not reported"

# --- The whole set-up on a throw-away cluster ---
if [ "$(id -u)" -ne 0 ] || ! command -v pg_virtualenv >/dev/null; then
    echo "SKIPPED: the set-up on a cluster needs root and pg_virtualenv"
    exit 77
fi
with_tool=no
usage=$("$tool" 2>&1 || true)
grep -q -- --server <<<"$usage" && with_tool=yes
# -t: a temporary folder even as root, so runs beside other clusters' tests do not collide.
pg_virtualenv -t bash "$0" "$source_dir" "$tool" --on-cluster "$with_tool"
if [ "$with_tool" = no ]; then
    echo "SKIPPED: the import through the real vardeen-createdb (it has no --server yet)"
    exit 77
fi
