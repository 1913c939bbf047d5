#!/usr/bin/env bash
# Makes this machine the office's PostgreSQL server for several Vardeen desks:
#
#   scripts/server-setup.sh SUBNET [--import PATH/VARDEEN.DB]
#
# installs PostgreSQL if missing and starts its cluster; creates the role vardeen (a generated
# password, kept in /etc/vardeen/desk.ini, mode 600, and never printed) and the database vardeen
# with C collation; lets only SUBNET in, over TLS with scram-sha-256 passwords; creates the
# tables and the first administrator with vardeen-createdb, or imports an existing VARDEEN.DB;
# gives the change log to the role vardeen_log (no log-in), so vardeen may only read and add its
# rows; and prints what each desk must do. The server listens on every address, or on localhost alone
# when SUBNET is this machine itself (within 127.0.0.0/8 and holding 127.0.0.1, or ::1/128).
#
# vardeen-createdb is the one named with --createdb, else the installed one (the package's, on
# PATH), else one built in this checkout's build/release.
#
# Running it again changes nothing that is already right: an existing role keeps its password
# (unless --new-password), existing tables are left alone, and an import into them is refused.
#
# Further options: --new-password gives the role a new password (every desk then needs it);
# --settings INI takes the first administrator from INI's InitialAdminUser and
# InitialAdminPassword (else admin, walnut784); --cluster VERSION/NAME picks the cluster when
# there are several; --config-dir DIR puts desk.ini and the certificate copy there instead of
# /etc/vardeen. Clusters are found as postgresql-common's tools find them, so
# PG_CLUSTER_CONF_ROOT (as pg_virtualenv sets it) points the script at a throw-away cluster.
set -euo pipefail

readonly ROLE=vardeen DATABASE=vardeen
# Owns the change log; nobody logs in as it.
readonly LOG_OWNER=vardeen_log
readonly BLOCK_BEGIN="# Vardeen's desks: written by scripts/server-setup.sh, replaced when it runs again."
readonly BLOCK_END="# End of Vardeen's desks."

# --- Parts that need no server (tests/server_setup_check.sh calls them directly) ---

# Prints an IPv4 address as one number; fails unless it is a dotted quad.
ipv4_number() {
    [[ $1 =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]] || return 1
    local -a octets
    IFS=. read -ra octets <<<"$1"
    local number=0 octet
    for octet in "${octets[@]}"; do
        [[ $octet =~ ^(0|[1-9][0-9]*)$ ]] && ((octet <= 255)) || return 1
        number=$((number * 256 + octet))
    done
    echo "$number"
}

# Prints an IPv6 address as its eight 16-bit words in decimal; fails unless it is one.
ipv6_words() {
    local address=$1
    [[ $address =~ ^[0-9A-Fa-f:]+$ && $address != *:::* ]] || return 1
    local -a words=() head=() tail=()
    if [[ $address == *::* ]]; then
        local before=${address%%::*} after=${address#*::}
        [[ $after != *::* && $before != :* && $after != *: ]] || return 1
        [[ -z $before ]] || IFS=: read -ra head <<<"$before"
        [[ -z $after ]] || IFS=: read -ra tail <<<"$after"
        local missing=$((8 - ${#head[@]} - ${#tail[@]})) i
        ((missing >= 1)) || return 1
        words=("${head[@]}")
        for ((i = 0; i < missing; i++)); do words+=(0); done
        words+=("${tail[@]}")
    else
        [[ $address != :* && $address != *: ]] || return 1
        IFS=: read -ra words <<<"$address"
        ((${#words[@]} == 8)) || return 1
    fi
    local word
    for word in "${words[@]}"; do
        [[ $word =~ ^[0-9A-Fa-f]{1,4}$ ]] || return 1
    done
    for word in "${words[@]}"; do printf '%d ' "$((16#$word))"; done
}

# Prints the address's words (one for IPv4, eight for IPv6) and their width in bits.
address_words() {
    local number
    if number=$(ipv4_number "$1"); then
        echo "32 $number"
    else
        number=$(ipv6_words "$1") || return 1
        echo "16 $number"
    fi
}

# Prints N within 0 and MAX.
clamp() { # n max
    if (($1 < 0)); then echo 0; elif (($1 > $2)); then echo "$2"; else echo "$1"; fi
}

# Succeeds when the words of NETWORK and ADDRESS (as address_words prints them, without the
# width) agree on their first LENGTH bits.
same_prefix() { # length width "network words" "address words"
    local length=$1 width=$2 i bits
    local -a network address
    read -ra network <<<"$3"
    read -ra address <<<"$4"
    for i in "${!network[@]}"; do
        bits=$(clamp $((length - i * width)) "$width")
        (((network[i] >> (width - bits)) == (address[i] >> (width - bits)))) || return 1
    done
}

# Succeeds when SUBNET is an IPv4 or IPv6 network with its prefix length and no host bits.
valid_subnet() {
    local subnet=$1
    [[ $subnet == */* ]] || return 1
    local length=${subnet##*/} words
    [[ $length =~ ^(0|[1-9][0-9]{0,2})$ ]] || return 1
    words=$(address_words "${subnet%/*}") || return 1
    local width=${words%% *} net_words=${words#* } i
    local -a parts
    read -ra parts <<<"$net_words"
    ((length <= width * ${#parts[@]})) || return 1
    # No host bits: the network agrees with itself cut to its prefix on every bit.
    local cut=""
    for i in "${!parts[@]}"; do
        local bits
        bits=$(clamp $((length - i * width)) "$width")
        cut+="$(((parts[i] >> (width - bits)) << (width - bits))) "
    done
    same_prefix $((width * ${#parts[@]})) "$width" "$net_words" "$cut"
}

# Succeeds when ADDRESS lies in the (valid) SUBNET.
subnet_contains() {
    local subnet=$1 net addr
    net=$(address_words "${subnet%/*}") || return 1
    addr=$(address_words "$2") || return 1
    [[ ${net%% *} == "${addr%% *}" ]] || return 1
    same_prefix "${subnet##*/}" "${net%% *}" "${net#* }" "${addr#* }"
}

# Succeeds when the (valid) SUBNET is this machine itself: a desk there reaches the server on
# 127.0.0.1 or ::1 from that same address, so the server need not listen on the network.
loopback_subnet() {
    local words
    words=$(address_words "${1%/*}") || return 1
    if [[ ${words%% *} == 32 ]]; then
        ((${1##*/} >= 8)) && subnet_contains "$1" 127.0.0.1
    else
        [[ ${1##*/} == 128 ]] && subnet_contains "$1" ::1
    fi
}

# The addresses the server listens on for the desks of SUBNET.
listen_addresses() {
    if loopback_subnet "$1"; then echo localhost; else echo '*'; fi
}

hba_line() {
    printf '%-7s %-15s %-15s %-23s %s\n' "$@"
}

# Copies pg_hba.conf from stdin to stdout with Vardeen's block (the role on the local socket with
# its password, the desks of SUBNET over TLS) before the first rule, in place of an earlier one.
hba_with_desks() {
    local subnet=$1
    local block
    block=$(
        echo "$BLOCK_BEGIN"
        hba_line local "$DATABASE" "$ROLE" "" scram-sha-256
        hba_line hostssl "$DATABASE" "$ROLE" "$subnet" scram-sha-256
        echo "$BLOCK_END"
    )
    awk -v begin="$BLOCK_BEGIN" -v end="$BLOCK_END" -v block="$block" '
        $0 == begin { skipping = 1; next }
        skipping { if ($0 == end) skipping = 0; next }
        !written && /^[[:space:]]*[^#[:space:]]/ { print block; written = 1 }
        { print }
        END { if (!written) print block }'
}

# Prints the rules besides Vardeen's block that let a network in to the database (Debian's
# loopback rules are fine).
other_network_rules() { # pg_hba.conf on stdin
    awk -v begin="$BLOCK_BEGIN" -v end="$BLOCK_END" -v database="$DATABASE" '
        $0 == begin { inside = 1; next }
        inside { if ($0 == end) inside = 0; next }
        $1 ~ /^host/ && $4 != "127.0.0.1/32" && $4 != "::1/128" && $4 != "localhost" {
            n = split($2, names, ",")
            for (i = 1; i <= n; i++)
                if (names[i] ~ "^(all|sameuser|samerole|" database ")$") { print; next }
        }'
}

# The lines of vardeen.ini that a desk needs.
desk_ini() { # server port password
    printf 'Server=%s\nPort=%s\nDatabase=%s\nUser=%s\nPassword=%s\nServerCertificate=server.crt\n' \
        "$1" "$2" "$DATABASE" "$ROLE" "$3"
}

# --- The set-up itself ---

fail() {
    echo "server-setup: $*" >&2
    exit 1
}

usage_text() {
    cat <<'USAGE'
usage: scripts/server-setup.sh SUBNET [--import PATH/VARDEEN.DB] [--settings INI]
                               [--new-password] [--createdb PATH] [--cluster VERSION/NAME]
                               [--config-dir DIR]
Run it as root. SUBNET is the network of the desks, e.g. 192.168.1.0/24 or fd00:1::/64;
127.0.0.1/32 for desks on this machine alone.
  --import PATH       copy the tables of an existing VARDEEN.DB instead of new tables
  --settings INI      the first administrator: InitialAdminUser and InitialAdminPassword of
                      INI (else admin, password walnut784)
  --new-password      give the role vardeen a new password (every desk then needs it)
  --createdb PATH     the vardeen-createdb to run; without it the installed one (on PATH),
                      else one built in this checkout
  --cluster V/NAME    the PostgreSQL cluster, when there are several
  --config-dir DIR    where desk.ini and server.crt go (default /etc/vardeen)
USAGE
}

usage() {
    usage_text >&2
    exit 2
}

# Runs SQL from stdin as the cluster's superuser over its socket; prints rows unaligned.
cluster_sql() { # database
    (cd / && runuser -u postgres -- psql -X -q -At -v ON_ERROR_STOP=1 \
        "host=$socket_dir port=$port dbname=$1")
}

install_postgresql() {
    dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed" && return
    echo "Installing PostgreSQL"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends postgresql >/dev/null
}

# Sets version and cluster: the one named, the only one there is, or a new one.
choose_cluster() {
    local -a clusters
    mapfile -t clusters < <(pg_lsclusters -h | awk '{ print $1 "/" $2 }')
    if [[ -n $wanted_cluster ]]; then
        printf '%s\n' "${clusters[@]}" | grep -qxF "$wanted_cluster" ||
            fail "there is no cluster $wanted_cluster (pg_lsclusters lists them)"
    elif ((${#clusters[@]} == 1)); then
        wanted_cluster=${clusters[0]}
    elif ((${#clusters[@]} == 0)); then
        local newest
        newest=$(ls -v /usr/lib/postgresql | tail -1)
        echo "Creating the cluster $newest/main"
        pg_createcluster "$newest" main >/dev/null
        wanted_cluster=$newest/main
    else
        fail "there are several clusters (${clusters[*]}); choose one with --cluster VERSION/NAME"
    fi
    version=${wanted_cluster%%/*}
    cluster=${wanted_cluster#*/}
    conf_dir=${PG_CLUSTER_CONF_ROOT:-/etc/postgresql}/$version/$cluster
    port=$(pg_conftool -s "$version" "$cluster" show port)
    socket_dir=$(pg_conftool -s "$version" "$cluster" show unix_socket_directories 2>/dev/null ||
        echo /var/run/postgresql)
    socket_dir=${socket_dir%%,*}
}

start_cluster() {
    pg_lsclusters -h | awk -v v="$version" -v c="$cluster" '$1 == v && $2 == c' | grep -q online ||
        pg_ctlcluster "$version" "$cluster" start
}

# Sets password: kept from desk.ini for an existing role, else desk.ini's or a new one.
prepare_role() {
    local kept=""
    [[ -r $config_dir/desk.ini ]] &&
        kept=$(sed -n 's/^Password=\([0-9a-f]\{32,\}\)$/\1/p' "$config_dir/desk.ini")
    local exists
    exists=$(echo "SELECT 1 FROM pg_roles WHERE rolname = '$ROLE'" | cluster_sql postgres)
    local statement
    if [[ -n $exists && -z $new_password ]]; then
        [[ -n $kept ]] || fail "the role $ROLE exists, but its password is not in $config_dir/desk.ini;
run again with --new-password to give it a new one (every desk then needs the new one)"
        password=$kept
        statement="ALTER ROLE $ROLE LOGIN"
    else
        password=$kept
        [[ -z $password || -n $new_password ]] && password=$(openssl rand -hex 24)
        if [[ -n $exists ]]; then
            echo "Giving the role $ROLE a new password"
            statement="ALTER ROLE $ROLE LOGIN PASSWORD :'password'"
        else
            echo "Creating the role $ROLE"
            statement="CREATE ROLE $ROLE LOGIN PASSWORD :'password'"
        fi
    fi
    # The password reaches the server only as a quoted literal of this statement, and neither
    # the statement log nor an error report may write it out.
    VARDEEN_ROLE_PASSWORD=$password cluster_sql postgres <<SQL
SET log_statement = 'none';
SET log_min_error_statement = 'panic';
SET password_encryption = 'scram-sha-256';
\\getenv password VARDEEN_ROLE_PASSWORD
$statement;
SQL
}

prepare_database() {
    local found
    found=$(cluster_sql postgres <<SQL
SELECT pg_get_userbyid(datdba) || ' ' || datcollate || ' ' || datctype || ' '
       || pg_encoding_to_char(encoding)
FROM pg_database WHERE datname = '$DATABASE'
SQL
    )
    if [[ -z $found ]]; then
        echo "Creating the database $DATABASE"
        cluster_sql postgres <<SQL
CREATE DATABASE $DATABASE OWNER $ROLE TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C' ENCODING 'UTF8';
SQL
    elif [[ $found != "$ROLE C C UTF8" ]]; then
        # Case-insensitive matching folds only ASCII letters under C collation, as SQLite does.
        fail "the database $DATABASE exists with owner, collation, character type and encoding
'$found'; Vardeen needs '$ROLE C C UTF8'"
    fi
}

# Sets cert_file and key_file: the cluster's certificate if it has one, Debian's snakeoil one,
# or one made for this host.
choose_certificate() {
    local settings data cert key
    settings=$(echo "SHOW data_directory; SHOW ssl_cert_file; SHOW ssl_key_file" | cluster_sql postgres)
    {
        read -r data
        read -r cert
        read -r key
    } <<<"$settings"
    [[ $cert == /* ]] || cert=$data/$cert
    [[ $key == /* ]] || key=$data/$key
    if [[ -r $cert && -r $key ]]; then
        cert_file=$cert key_file=$key
        return
    fi
    cert_file=/etc/ssl/certs/ssl-cert-snakeoil.pem key_file=/etc/ssl/private/ssl-cert-snakeoil.key
    [[ -r $cert_file && -r $key_file ]] && return
    cert_file=$conf_dir/vardeen-server.crt key_file=$conf_dir/vardeen-server.key
    echo "Making a certificate for $host_name"
    (umask 077 && openssl req -x509 -newkey rsa:3072 -sha256 -days 3650 -nodes \
        -subj "/CN=$host_name" -addext "subjectAltName=DNS:$host_name" \
        -keyout "$key_file" -out "$cert_file" 2>/dev/null)
    chmod 644 "$cert_file"
    chown postgres:postgres "$cert_file" "$key_file"
}

server_settings() {
    echo "$BLOCK_BEGIN"
    echo "listen_addresses = '$(listen_addresses "$subnet")'"
    echo "password_encryption = 'scram-sha-256'"
    echo "ssl = on"
    echo "ssl_cert_file = '$cert_file'"
    echo "ssl_key_file = '$key_file'"
}

# Writes the settings and pg_hba.conf, restarts or reloads when they changed, and puts the old
# files back should the cluster not start on the new ones.
configure_cluster() {
    [[ $cert_file != *\'* && $key_file != *\'* ]] || fail "a certificate path holds a quote"
    local settings_file=$conf_dir/conf.d/vardeen.conf hba_file
    hba_file=$(echo "SHOW hba_file" | cluster_sql postgres)
    local old_settings="" old_hba new_settings new_hba
    [[ -e $settings_file ]] && old_settings=$(cat "$settings_file")
    old_hba=$(cat "$hba_file")
    new_settings=$(server_settings)
    new_hba=$(hba_with_desks "$subnet" <<<"$old_hba")
    local others
    others=$(other_network_rules <<<"$new_hba")
    [[ -z $others ]] || echo "server-setup: warning: $hba_file lets more in to $DATABASE than the desks over TLS:
$others" >&2
    if [[ $new_settings == "$old_settings" && $new_hba == "$old_hba" ]]; then
        echo "The cluster $version/$cluster is set up already"
        return
    fi
    install -d -o postgres -g postgres "$conf_dir/conf.d"
    printf '%s\n' "$new_settings" >"$settings_file"
    printf '%s\n' "$new_hba" >"$hba_file"
    chown postgres:postgres "$settings_file"
    if [[ $new_settings == "$old_settings" ]]; then
        echo "Reloading the cluster $version/$cluster"
        pg_ctlcluster "$version" "$cluster" reload
    elif ! { echo "Restarting the cluster $version/$cluster" &&
        pg_ctlcluster "$version" "$cluster" restart; }; then
        if [[ -n $old_settings ]]; then
            printf '%s\n' "$old_settings" >"$settings_file"
        else
            rm -f "$settings_file"
        fi
        printf '%s\n' "$old_hba" >"$hba_file"
        pg_ctlcluster "$version" "$cluster" start || true
        fail "the cluster did not start with the new settings; the old ones are back (its log: pg_lsclusters)"
    fi
    local applied
    applied=$(echo "SHOW listen_addresses; SHOW ssl" | cluster_sql postgres | paste -sd' ')
    [[ $applied == "$(listen_addresses "$subnet") on" ]] ||
        fail "$settings_file is not read (listen_addresses and ssl are '$applied'); postgresql.conf needs include_dir = 'conf.d'"
}

# The address the desks reach this machine by: the loopback address of a loopback subnet, one
# of its addresses in the subnet, else its name.
server_address() {
    local address
    if loopback_subnet "$subnet"; then
        [[ $subnet == *:* ]] && echo ::1 || echo 127.0.0.1
        return
    fi
    for address in $(hostname -I 2>/dev/null); do
        if subnet_contains "$subnet" "$address"; then
            echo "$address"
            return
        fi
    done
    echo "$host_name"
}

write_desk_ini() {
    install -d -m 700 "$config_dir"
    local temporary
    temporary=$(mktemp "$config_dir/.desk.ini.XXXXXX")
    desk_ini "$server" "$port" "$password" >"$temporary"
    chmod 600 "$temporary"
    mv "$temporary" "$config_dir/desk.ini"
    install -m 644 "$cert_file" "$config_dir/server.crt"
}

# Sets createdb to the installed vardeen-createdb, if there is one; fails if it cannot make
# tables on a server (a package older than this script).
find_installed_createdb() {
    local installed usage
    installed=$(command -v vardeen-createdb) || return 0
    usage=$("$installed" 2>&1 || true)
    grep -q -- --server <<<"$usage" ||
        fail "the installed $installed cannot set up a server; install the package built from this
checkout, or name a vardeen-createdb that can with --createdb PATH"
    createdb=$installed
}

build_createdb() {
    # A build made through sudo belongs to the user who asked for it, as scripts/run.sh's does.
    local -a as_user=()
    [[ -n ${SUDO_USER:-} && $SUDO_USER != root ]] && as_user=(runuser -u "$SUDO_USER" --)
    echo "Building vardeen-createdb in $PWD/build/release, as none is installed (install the" \
        "package first, or name one with --createdb PATH, to skip this)"
    scripts/install-deps.sh
    "${as_user[@]}" cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    "${as_user[@]}" cmake --build build/release -j"$(nproc)" --target vardeen-createdb
    createdb=$PWD/build/release/bin/vardeen-createdb
}

create_tables() {
    local conninfo="host=$socket_dir port=$port dbname=$DATABASE user=$ROLE"
    local tables
    tables=$(echo "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'" |
        cluster_sql "$DATABASE")
    local -a arguments=(--server "$conninfo")
    if [[ -n $import ]]; then
        arguments+=(--import "$import")
    elif ((tables > 0)); then
        echo "The database $DATABASE holds its tables already; they stay as they are"
        return
    else
        [[ -z $settings ]] || arguments+=(--settings "$settings")
    fi
    [[ -n $createdb ]] || build_createdb
    if [[ -n $import ]]; then
        echo "Importing $import with $createdb"
    else
        echo "Creating the tables and the first administrator with $createdb"
    fi
    PGPASSWORD=$password "$createdb" "${arguments[@]}" ||
        fail "vardeen-createdb failed; the server is set up, the tables are as they were"
}

# The change log is append-only for the program: its table (with its key and indexes) and its
# trigger function belong to LOG_OWNER, and the role may only read and add rows. The public schema
# is LOG_OWNER's too, as a schema's owner may drop whatever is in it; the role keeps the right to
# make its tables there. A change log the program added when it upgraded an older database is
# given over the same way when this runs again.
protect_change_log() {
    local found
    found=$(cluster_sql "$DATABASE" <<SQL
DO \$\$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$LOG_OWNER') THEN
        CREATE ROLE $LOG_OWNER NOLOGIN;
    END IF;
END
\$\$;
ALTER SCHEMA public OWNER TO $LOG_OWNER;
GRANT USAGE, CREATE ON SCHEMA public TO $ROLE;
DO \$\$
BEGIN
    IF to_regclass('public.changelog') IS NOT NULL THEN
        ALTER TABLE public.changelog OWNER TO $LOG_OWNER;
        REVOKE ALL ON public.changelog FROM PUBLIC, $ROLE;
        GRANT SELECT, INSERT ON public.changelog TO $ROLE;
    END IF;
    IF to_regprocedure('public.changelog_keep()') IS NOT NULL THEN
        ALTER FUNCTION public.changelog_keep() OWNER TO $LOG_OWNER;
    END IF;
    -- The SS numbers' wrapped keys: the program's role keeps them (an account's password change
    -- wraps again, a deletion drops its wrap); no one else reads them.
    IF to_regclass('public.keyring') IS NOT NULL THEN
        REVOKE ALL ON public.keyring FROM PUBLIC;
        GRANT SELECT, INSERT, UPDATE, DELETE ON public.keyring TO $ROLE;
    END IF;
END
\$\$;
SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tablename = 'changelog';
SQL
    )
    if [[ $found == 1 ]]; then
        echo "The change log can only be read and added to by the role $ROLE"
    else
        echo "The database has no change log yet: the program adds it when a desk first opens" \
            "the database; run this again then, so it can only be added to"
    fi
}

print_desk_steps() {
    cat <<STEPS

The server is ready. On each desk (Vardeen installed, or a portable copy):
1. Add these lines to the desk's vardeen.ini (beside the program, or in
   ~/.local/share/vardeen for an installed one):

$(desk_ini "$server" "$port" "(see $config_dir/desk.ini)" | sed 's/^/       /')

   $config_dir/desk.ini holds the same lines with the password; copy it to the desk and
   append it rather than typing the password.
2. Copy the server's certificate, $config_dir/server.crt, beside vardeen.ini as server.crt.
3. Let only the clerk read the file: chmod 600 vardeen.ini
Back the server up with pg_dump, e.g. as root:
   runuser -u postgres -- pg_dump -Fc $DATABASE > vardeen.dump
The program's own backups cover a VARDEEN.DB file only.
STEPS
}

main() {
    local subnet="" import="" settings="" new_password="" createdb="" wanted_cluster=""
    local config_dir=/etc/vardeen
    local -a original=("$@")
    while (($#)); do
        case $1 in
        -h | --help) usage_text; exit 0 ;;
        --import) (($# >= 2)) || usage; import=$2; shift ;;
        --settings) (($# >= 2)) || usage; settings=$2; shift ;;
        --createdb) (($# >= 2)) || usage; createdb=$2; shift ;;
        --cluster) (($# >= 2)) || usage; wanted_cluster=$2; shift ;;
        --config-dir) (($# >= 2)) || usage; config_dir=$2; shift ;;
        --new-password) new_password=1 ;;
        -*) usage ;;
        *) [[ -z $subnet ]] || usage; subnet=$1 ;;
        esac
        shift
    done
    [[ -n $subnet ]] || usage
    if ! valid_subnet "$subnet"; then
        echo "server-setup: '$subnet' is not a subnet such as 192.168.1.0/24 or fd00:1::/64" \
            "(a network address, no host bits set, and its prefix length)" >&2
        exit 2
    fi
    if [[ -n $import ]]; then
        [[ -f $import ]] || { echo "server-setup: there is no file $import" >&2; exit 2; }
        import=$(realpath "$import")
    fi
    if [[ -n $settings ]]; then
        [[ -f $settings ]] || { echo "server-setup: there is no file $settings" >&2; exit 2; }
        [[ -z $import ]] || {
            echo "server-setup: an import brings its accounts along; --settings has no use with it" >&2
            exit 2
        }
        settings=$(realpath "$settings")
    fi
    [[ -z $createdb || -x $createdb ]] || { echo "server-setup: $createdb is no program" >&2; exit 2; }
    [[ -z $createdb ]] || createdb=$(realpath "$createdb")
    config_dir=$(realpath -m "$config_dir")

    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null || fail "run it as root or with sudo"
        exec sudo -- "$0" "${original[@]}"
    fi
    cd "$(dirname "$0")/.."
    # Only the cluster named here is used, whatever the caller's environment says.
    unset PGHOST PGHOSTADDR PGPORT PGUSER PGPASSWORD PGPASSFILE PGDATABASE PGSERVICE PGOPTIONS \
        PGSSLMODE

    local version cluster conf_dir port socket_dir password cert_file key_file host_name server
    [[ -n $createdb ]] || find_installed_createdb
    host_name=$(hostname -f 2>/dev/null || hostname)
    [[ $host_name =~ ^[A-Za-z0-9.-]+$ ]] || host_name=vardeen-server
    install_postgresql
    choose_cluster
    start_cluster
    prepare_role
    prepare_database
    choose_certificate
    configure_cluster
    server=$(server_address)
    write_desk_ini
    create_tables
    protect_change_log
    print_desk_steps
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    main "$@"
fi
