#!/usr/bin/env bash
# Builds the Debian package from the release preset, installs it with apt-get
# and runs both programs from /usr/bin: their RUNPATH and every library they
# load must come from the system, not from this tree. Then runs the command-
# line tests and the window's end-to-end test against the installed programs
# (the test executables of the debug build). Debian's package checker must find
# nothing to say but what the package's overrides explain. As root, on Debian 12.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
tests_bin=${TALVORA_TEST_BIN:-$repo/build/debug/bin}
fail() { echo "check-package: $*" >&2; exit 1; }

echo "=== package ==="
cmake --preset release -DTALVORA_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -f build/release/talvora-contado_*.deb
(cd build/release && cpack -G DEB)
deb=$(cd build/release && ls talvora-contado_*_"$arch".deb)

echo "=== lintian ==="
# Any tag fails, informational ones too: a tag that stays is overridden in the
# package with its reason (cmake/lintian-overrides); an override that no longer
# matches is itself a tag.
lintian --info --display-info --fail-on error,warning,info "build/release/$deb" ||
  fail "lintian found problems in $deb"

# A package that was not installed before the check is removed after it.
was_installed=0
dpkg-query -W -f='${Status}' talvora-contado 2>/dev/null | grep -q "install ok installed" && was_installed=1
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  ((was_installed)) || DEBIAN_FRONTEND=noninteractive apt-get remove -y talvora-contado >/dev/null || true
}
trap cleanup EXIT
(cd build/release && DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "./$deb")

echo "=== installed layout ==="
module=/usr/lib/$multiarch/talvora/libdbexpint.so
desktop=/usr/share/applications/radurizarudidodizav.desktop
icon=/usr/share/icons/hicolor/48x48/apps/radurizarudidodizav.png
doc=/usr/share/doc/talvora-contado
for f in /usr/bin/radurizarudidodizav /usr/bin/contabilizar-contado "$module" "$desktop" "$icon" \
  /usr/share/man/man1/radurizarudidodizav.1.gz /usr/share/man/man1/contabilizar-contado.1.gz \
  "$doc/copyright" "$doc/changelog.gz"; do
  [[ -f $f ]] || fail "$f is not installed"
  dpkg -S "$f" >/dev/null || fail "$f does not belong to the package"
done
file "$icon" | grep -q '48 x 48' || fail "$icon is not 48 x 48"

# The example units as an administrator would copy them (the manual page they
# name is checked below).
for unit in talvora-contado.service talvora-contado.timer; do
  [[ -f $doc/examples/$unit ]] || fail "$doc/examples/$unit is not installed"
  cp "$doc/examples/$unit" "$work/"
done
if command -v systemd-analyze >/dev/null; then
  (cd "$work" && systemd-analyze verify --man=no ./talvora-contado.service ./talvora-contado.timer) ||
    fail "the example units do not verify"
else
  echo "check-package: no systemd-analyze, the example units are not verified"
fi
grep -qx 'Exec=radurizarudidodizav' "$desktop" || fail "$desktop: unexpected Exec"
grep -qx 'Icon=radurizarudidodizav' "$desktop" || fail "$desktop: unexpected Icon"

for program in /usr/bin/radurizarudidodizav /usr/bin/contabilizar-contado; do
  runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  echo "$program: RUNPATH $runpath"
  [[ $runpath == "\$ORIGIN/../lib/$multiarch/talvora" ]] || fail "$program: RUNPATH $runpath"
  if ldd "$program" | grep -F "$repo"; then fail "$program: a library from the build tree"; fi
  if ldd "$program" | grep 'not found'; then fail "$program: a library is missing"; fi
done

echo "=== manual pages ==="
# Rendered without a warning, one line per paragraph so no name is hyphenated.
page_shows() {
  local page=$1
  shift
  MANWIDTH=1000 man --warnings -E UTF-8 -l "$page" >"$work/page" 2>"$work/page.err" ||
    fail "$page does not render"
  [[ ! -s $work/page.err ]] || fail "$page: $(cat "$work/page.err")"
  for text in "$@"; do
    grep -qF -- "$text" "$work/page" || fail "$page does not show $text"
  done
}
page_shows "$(man -w 1 contabilizar-contado)" NOMBRE SINOPSIS OPCIONES ENTORNO FICHEROS \
  --servidor --usuario --cia --desde --hasta --clave-archivo TALVORA_CLAVE CREDENTIALS_DIRECTORY \
  LoadCredential= TALVORA_REGISTRY LC_TIME \
  /etc/talvora/registry.reg SERVIDORES.cfg "Códigos de salida"
page_shows "$(man -w 1 radurizarudidodizav)" NOMBRE SINOPSIS OPCIONES ENTORNO FICHEROS \
  --maximized --minimized TALVORA_REGISTRY LC_TIME /etc/talvora/registry.reg SERVIDORES.cfg
zcat /usr/share/doc/talvora-contado/changelog.gz | head -1

echo "=== programs from /usr/bin ==="
contabilizar-contado --help >"$work/help" || fail "contabilizar-contado --help failed"
head -3 "$work/help"

# A headless posting on a throwaway embedded company, every loaded library listed.
bash scripts/demo-database.sh "$work/servidor" 01 DEMO >/dev/null
status=0
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" LC_TIME=es_CO.UTF-8 TALVORA_CLAVE=demo TALVORA_REGISTRY=/nonexistent \
  contabilizar-contado --servidor "$work/servidor" --usuario DEMO --cia 01 \
  --desde "$(date -d '3 days ago' +%F)" --prefijo FV >"$work/out" || status=$?
cat "$work/out"
((status == 0)) || fail "contabilizar-contado ended with $status"
grep -qx 'Facturas contabilizadas: 5.' "$work/out" || fail "unexpected output"
loaded=$(sed -n 's/.*calling init: //p' "$work"/ld.* | xargs -r realpath)
grep -qx "$module" <<<"$loaded" || fail "the driver module was not loaded from $module"
if grep -F "$repo" <<<"$loaded"; then fail "a library was loaded from the build tree"; fi

echo "=== tests against the installed programs ==="
for t in cli_tests e2e_tests program_usage_tests; do
  [[ -x $tests_bin/$t ]] || fail "no $t in $tests_bin"
done
# Run by hand, not by ctest: the tests are told their labels. The slow ones
# (stalled links waiting out their time-outs) ran against the same code in
# the debug build and are left out here.
slow=$(cd "$tests_bin/.." && ctest -N -L slow | sed -n 's/^ *Test *#[0-9]*: //p' | paste -sd:)
TALVORA_TEST_LABELS=server TALVORA_CLI_PROGRAM=/usr/bin/contabilizar-contado "$tests_bin/cli_tests" \
  --gtest_brief=1 --gtest_filter="-$slow"
TALVORA_SHELL_PROGRAM=/usr/bin/radurizarudidodizav "$tests_bin/program_usage_tests" --gtest_brief=1
# The window as its menu entry starts it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
TALVORA_TEST_LABELS=server,display TALVORA_E2E_PROGRAM=$(command -v "$exec_line") "$tests_bin/e2e_tests" \
  --gtest_brief=1 --gtest_filter="-$slow"
echo "check-package: the package installs and both programs run from /usr/bin"
