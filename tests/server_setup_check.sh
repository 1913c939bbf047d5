#!/usr/bin/env bash
# Checks scripts/server-setup.sh: the subnet check, the pg_hba.conf block and desk.ini need no
# server; then, as root, the whole set-up runs twice on a throw-away cluster (pg_virtualenv),
# once with a stand-in for vardeen-createdb and once importing a VARDEEN.DB through the real
# tool. Exits 77 (skipped) when a part could not run, and says which.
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
    cat >"$work/standin" <<'STANDIN'
#!/usr/bin/env bash
set -euo pipefail
[ "$1" = --server ]
echo "$*" >>"$(dirname "$0")/standin.log"
psql -X -q -v ON_ERROR_STOP=1 "$2" -c 'CREATE TABLE "Employee" ("IDNumber" text)'
STANDIN
    chmod +x "$work/standin"
    # Without Debian's loopback rules the desks' rule is the only way in over the network, so
    # the connections below show what it lets in.
    local hba socket
    hba=$(psql -XAtc "SHOW hba_file")
    socket=$(psql -XAtc "SHOW unix_socket_directories")
    sed -i '/^host/d' "$hba"
    psql -Xqc "SELECT pg_reload_conf()" >/dev/null
    # The superuser from here on: over the socket, as postgres.
    sql() { (cd / && runuser -u postgres -- psql -XAt -h "${socket%%,*}" "$@"); }

    bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$work/standin" >"$work/first" 2>&1 ||
        flunk "the set-up failed: $(cat "$work/first")"
    [ "$(stat -c %a "$config/desk.ini")" = 600 ] || flunk "desk.ini is readable by others"
    local password
    password=$(sed -n 's/^Password=//p' "$config/desk.ini")
    [[ $password =~ ^[0-9a-f]{48}$ ]] || flunk "desk.ini holds no generated password: $password"
    diff <(printf '%s\n' "Server=$(hostname -f 2>/dev/null || hostname)" "Port=$PGPORT" \
        Database=vardeen User=vardeen "Password=$password" ServerCertificate=server.crt) \
        "$config/desk.ini" ||
        flunk "desk.ini holds other lines"
    ! grep -rqF "$password" "$work/first" "$(dirname "$PG_CLUSTER_CONF_ROOT")/log" ||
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
            "host=127.0.0.1 port=$PGPORT dbname=vardeen user=${3:-vardeen} sslmode=$2 sslrootcert=$config/server.crt" \
            2>&1
    }
    local answer
    answer=$(desk "$password" verify-ca) && [ "$answer" = 0 ] || flunk "a desk cannot connect: $answer"
    ! desk "$password" disable >/dev/null || flunk "a desk connected without TLS"
    ! desk "${password}0" verify-ca >/dev/null || flunk "a wrong password was let in"
    ! desk "$PGPASSWORD" verify-ca postgres >/dev/null || flunk "the superuser was let in"

    # Again: nothing changes, the tool is not run; an import into the tables is refused.
    bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$work/standin" >"$work/second" 2>&1 ||
        flunk "the second set-up failed: $(cat "$work/second")"
    grep -q "set up already" "$work/second" && grep -q "stay as they are" "$work/second" ||
        flunk "the second set-up changed something: $(cat "$work/second")"
    [ "$(grep -c . "$work/standin.log")" = 1 ] || flunk "the tables were made twice"
    [ "$(desk "$password" verify-ca)" = 0 ] || flunk "the role's password changed"
    touch "$work/VARDEEN.DB"
    if bash "$script" 127.0.0.1/32 --config-dir "$config" --createdb "$work/standin" \
        --import "$work/VARDEEN.DB" >"$work/third" 2>&1; then
        flunk "an import into existing tables went through"
    fi

    [ "$with_tool" = yes ] || return 0
    # The real tool: a sample VARDEEN.DB imported table by table, then a second import refused.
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
# A bad subnet is refused before anything is installed or written.
if out=$(bash "$script" 192.168.1.5/24 --config-dir /nonexistent/etc 2>&1); then
    flunk "the script took a bad subnet"
fi
grep -q "not a subnet" <<<"$out" || flunk "no reason for the refused subnet: $out"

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
