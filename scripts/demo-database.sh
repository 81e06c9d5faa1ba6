#!/usr/bin/env bash
# Creates (or recreates) a company database on the embedded engine from the
# test fixtures: <server dir>/datos/<company>/talvora.fdb with the sample
# invoices, and the company role granted to <user>.
#   bash scripts/demo-database.sh <server dir> <company> <user>
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

if (($# != 3)); then
  echo "uso: $0 <directorio del servidor> <compañía> <usuario>" >&2
  exit 2
fi
server_dir=$1 company=$2 user=$3
database="$server_dir/datos/$company/talvora.fdb"

# The embedded engine checks no password; SYSDBA only names the owner.
isql() { isql-fb -b -q -user SYSDBA "$@"; }

rm -f "$database"
mkdir -p "$(dirname "$database")"
isql <<SQL
create database '${database//\'/\'\'}' page_size 8192 default character set win1252;
commit;
SQL
isql -i "$repo/tests/fixtures/company.sql" "$database"
isql -i "$repo/tests/fixtures/company-sample.sql" "$database"
isql "$database" <<SQL
grant UgolXmwg to $user;
commit;
SQL
echo "$database"
