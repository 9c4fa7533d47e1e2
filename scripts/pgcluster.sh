#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests that reach a client/server data
# source: made in a temporary folder, reached through a Unix socket in that
# folder and a free TCP port on the loopback address, with a test role that
# logs on with a password, and UTF-8 throughout.
#
#   eval "$(bash scripts/pgcluster.sh start)"   # starts it, prints the exports
#   bash scripts/pgcluster.sh stop "$VANTOR_PG_DIR"
#
# initdb refuses to run as root: run as root (as CI does), the cluster belongs
# to an unprivileged account that the script creates. The tests read the
# VANTOR_PG_* variables printed by start.
set -euo pipefail

account=vantorpg
role=vantor
database=vantor

bindir() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
      echo "$d"
      return 0
    fi
  done
  echo "pgcluster: no PostgreSQL server found (scripts/setup.sh installs it)" >&2
  return 1
}

# Runs a command as the owner of the cluster.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$account" -- "$@"
  else
    "$@"
  fi
}

# A TCP port on the loopback address that nothing answers on.
free_port() {
  local port tries=0
  while [ $tries -lt 200 ]; do
    port=$((20000 + (RANDOM % 30000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
    tries=$((tries + 1))
  done
  return 1
}

random_text() {
  head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'
}

start() {
  local bin dir port password superpass tries
  bin=$(bindir)
  if [ "$(id -u)" -eq 0 ] && ! id "$account" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$account"
  fi
  dir=$(mktemp -d "${TMPDIR:-/tmp}/vantor-pg.XXXXXX")
  chmod 755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown "$account" "$dir"; fi

  superpass=$(random_text)
  password=$(random_text)
  as_owner sh -c "umask 077 && printf '%s\n' '$superpass' > '$dir/superpass'"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/superpass" -E UTF8 \
    --locale=C.UTF-8 --auth-local=scram-sha-256 --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    return 1
  }

  # Another process may take the port between the look and the start: try a
  # few.
  for tries in 1 2 3 4 5; do
    port=$(free_port)
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k '$dir' -p $port -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
      break
    fi
    port=""
  done
  if [ -z "$port" ]; then
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    return 1
  fi

  if ! PGPASSWORD=$superpass "$bin/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres \
    -v ON_ERROR_STOP=1 >/dev/null <<SQL; then
CREATE ROLE $role LOGIN PASSWORD '$password';
CREATE DATABASE $database OWNER $role ENCODING 'UTF8' TEMPLATE template0;
SQL
    stop "$dir"
    return 1
  fi

  cat <<EOF
export VANTOR_PG_DIR='$dir'
export VANTOR_PG_SOCKET='$dir'
export VANTOR_PG_HOST=127.0.0.1
export VANTOR_PG_PORT=$port
export VANTOR_PG_USER=$role
export VANTOR_PG_PASSWORD=$password
export VANTOR_PG_DATABASE=$database
EOF
}

stop() {
  local dir=${1:-}
  if [ -z "$dir" ] || [ ! -d "$dir" ]; then return 0; fi
  case "$(basename "$dir")" in vantor-pg.*) ;; *)
    echo "pgcluster: $dir is not a cluster folder of this script" >&2
    return 1
    ;;
  esac
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
start) start ;;
stop) stop "${2:-}" ;;
*)
  echo "usage: $0 start | stop <folder>" >&2
  exit 2
  ;;
esac
