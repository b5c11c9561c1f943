#!/usr/bin/env bash
# Side-by-side load figures: each route alone against a bare server of the same HTTP library, the service on
# SQLite, and the service on PostgreSQL (a throwaway cluster with fsync on, durable money commits), the server
# pinned to one core and the simulated players to others, all in one run.
#   bench/backend_load/compare.sh BUILD_DIR [SECONDS] [PLAYERS]
set -euo pipefail

build=${1:?build dir}
seconds=${2:-5}
players=${3:-64}
load="$build/bench/backend_load/backend_load"
server_cpu=${SERVER_CPU:-2}
client_cpus=${CLIENT_CPUS:-4-11}
pg_cpus=${PG_CPUS:-12-14}

bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
dir=$(mktemp -d /tmp/backend-compare-XXXXXX)
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$dir"
  run_as=(runuser -u postgres --)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cleanup() {
  "${run_as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
"${run_as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U arena -E UTF8 --locale=C >/dev/null
"${run_as[@]}" taskset -c "$pg_cpus" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-p $port -h 127.0.0.1 -k $dir -c max_connections=300" start >/dev/null
url="postgresql://arena@127.0.0.1:$port/postgres"

echo "server on CPU $server_cpu, $players players on CPUs $client_cpus, PostgreSQL on CPUs $pg_cpus, ${seconds}s each"
for route in read login login-new subtract purchase; do
  for store in bare sqlite postgresql; do
    args=(--players "$players" --seconds "$seconds" --route "$route" --server-cpus "$server_cpu"
          --client-cpus "$client_cpus")
    case $store in
      bare) args+=(--bare) ;;
      postgresql) args+=(--db "$url") ;;
    esac
    "$load" "${args[@]}" 2>/dev/null | grep '^backend_load:'
  done
done
