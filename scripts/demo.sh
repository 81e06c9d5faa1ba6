#!/usr/bin/env bash
# The demo, one command on a fresh Debian 12 (as root, from a clean clone):
# installs what is missing, builds a release, creates a demo company on the
# embedded engine (no server to start), writes a registry hive and a server
# list for it under demo/, and opens the window there. Without a display it
# posts through the command-line front end instead. Running it again rebuilds
# the demo data.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

demo="$repo/demo"
server="$demo/servidor"   # a plain directory: the embedded engine opens it in-process
company=01
user=DEMO
password=demo             # the embedded engine checks no password; any text will do
prefix=FV
bin="$repo/build/release/bin"

say() { printf '\n== %s\n' "$*"; }

say "Dependencias"
bash scripts/install-deps.sh

say "Compilación (release)"
cmake --preset release -DTALVORA_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build --preset release -j "$(nproc)"

say "Base de datos de demostración"
rm -rf "$demo"
mkdir -p "$server"
database=$(bash scripts/demo-database.sh "$server" "$company" "$user")
echo "Compañía $company: $database"

# The registry hive: the installation directory is the demo folder; the
# server list in it names the embedded server directory.
reg_escape() { local s=${1//\\/\\\\}; printf '%s' "${s//\"/\\\"}"; }
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"Directorio"="%s"\r\n' \
  "$(reg_escape "$demo")" >"$demo/registry.reg"
printf '%s\r\n' "$server" >"$demo/SERVIDORES.cfg"
echo "Registro:   $demo/registry.reg"
echo "Servidores: $demo/SERVIDORES.cfg"

# The demo procedure reads dates day/month/year: the programs run under a
# locale whose short date has that order (Qt takes the locale's name from the
# environment; the C library need not have it, so the shell is left alone).
run() { env -u LC_ALL LC_TIME=es_CO.UTF-8 TALVORA_REGISTRY="$demo/registry.reg" "$@"; }

show_postings() {
  say "Comprobantes en la base de datos de demostración"
  isql-fb -q -user SYSDBA "$database" <<'SQL'
select c.prefijo, c.numero, c.fecha, m.cuenta, m.debito, m.credito
  from comprobantes c join movimientos m on m.comprobante = c.id
  order by c.id, m.linea;
select count(*) as facturas_contabilizadas from facturas where contabilizada = 'S';
SQL
}

open_window_hint() {
  cat <<EOF
Para abrir la ventana sobre la demostración (en una sesión con pantalla):
  TALVORA_REGISTRY=$demo/registry.reg LC_TIME=es_CO.UTF-8 $bin/radurizarudidodizav
o en una pantalla virtual:
  TALVORA_REGISTRY=$demo/registry.reg LC_TIME=es_CO.UTF-8 xvfb-run -a $bin/radurizarudidodizav
Ejecute de nuevo "bash scripts/demo.sh" para recrear las facturas de demostración.
EOF
}

if [[ -n ${DISPLAY:-} ]]; then
  say "Ventana"
  cat <<EOF
Escriba en la ventana:
  Servidor:  $server (ya elegido)
  Usuario:   $user
  Clave:     $password
  Compañía:  $company   (al salir con Tab se abre la base de datos)
  Prefijo:   $prefix   (Desde/Hasta quedan en hoy: 2 facturas; desde hace 3 días: 5)
y pulse F2 para contabilizar. Sin mensaje, la ventana se cierra: se contabilizó.
EOF
  status=0
  run "$bin/radurizarudidodizav" || status=$?
  show_postings
  exit "$status"
fi

say "Sin pantalla"
echo "DISPLAY está vacío: no se puede abrir la ventana. Se contabiliza lo mismo con contabilizar-contado."
desde=$(date -d '3 days ago' +%F)
hasta=$(date +%F)
echo "+ TALVORA_CLAVE=*** contabilizar-contado --usuario $user --cia $company --desde $desde --hasta $hasta --prefijo $prefix"
status=0
TALVORA_CLAVE=$password run "$bin/contabilizar-contado" --usuario "$user" --cia "$company" \
  --desde "$desde" --hasta "$hasta" --prefijo "$prefix" || status=$?
echo "(código de salida $status)"
show_postings
echo
open_window_hint
exit "$status"
