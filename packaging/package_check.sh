#!/usr/bin/env bash
# The Debian package's check: made by CPack from a built tree, inspected, linted, and
# unpacked into a temporary root where its programs run from /opt/vantrel's copy.
#
# usage: package_check.sh <build folder> <cpack> <version> <vantrel-layout>
#
#   dpkg-deb --info and --contents     printed; the contents must hold every path below
#   lintian --fail-on error,warning    no error or warning left (the overrides name theirs)
#   desktop-file-validate, appstreamcli validate   the menu entry and the metainfo, clean
#   vantrel-check --version            the unpacked tool's version is the package's
#   vantrel-check over a small program the sample lists decide (vle-string-split is
#                                      BricsCAD's only), so the unpacked lists are read
#   the window under Xvfb              the in-place run of the end-to-end check (in_place.sh)
#                                      over the unpacked folder and its sample lists
#
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing; under CI=true that fails).
set -euo pipefail

build="${1:?usage: package_check.sh <build folder> <cpack> <version> <vantrel-layout>}"
cpack="$2" version="$3" layout_tool="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
log() { printf 'package: %s (%s s)\n' "$*" "$SECONDS"; }
fail() {
  log "FAIL: $*"
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli help2man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then fail "$tool is not installed (scripts/setup.sh installs it)"; fi
    log "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$work/out/vantrel_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb after cpack"

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" | tee "$work/contents"
app_id=io.github.vantrel.Vantrel
for path in /opt/vantrel/Vantrel /opt/vantrel/vantrel-check /opt/vantrel/vantrel-tlb /opt/vantrel/vantrel-lsp \
  /opt/vantrel/NcadFuncList.txt /opt/vantrel/BcadAtomsFamily.txt /opt/vantrel/Vantrel.txt /opt/vantrel/README.txt \
  "/usr/bin/vantrel -> /opt/vantrel/Vantrel" "/usr/bin/vantrel-check -> /opt/vantrel/vantrel-check" \
  "/usr/bin/vantrel-tlb -> /opt/vantrel/vantrel-tlb" "/usr/bin/vantrel-lsp -> /opt/vantrel/vantrel-lsp" \
  "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
  "/usr/share/icons/hicolor/16x16/apps/$app_id.png" "/usr/share/icons/hicolor/256x256/apps/$app_id.png" \
  /usr/share/man/man1/vantrel.1.gz /usr/share/man/man1/vantrel-check.1.gz /usr/share/man/man1/vantrel-tlb.1.gz \
  /usr/share/man/man1/vantrel-lsp.1.gz /usr/share/doc/vantrel/copyright /usr/share/doc/vantrel/changelog.gz; do
  grep -q -F " .$path" "$work/contents" || fail "the package lacks $path"
done
depends="$(dpkg-deb --field "$deb" Depends)"
case "$depends" in *libqt6widgets6*) ;; *) fail "Depends, from the shared libraries, lacks Qt: $depends" ;; esac

# lintian refuses to run as root only with a warning; --fail-on makes warnings count.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"
log "ok: lintian"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo's releases do not name version $version"
log "ok: the menu entry and the metainfo"

got="$("$root/opt/vantrel/vantrel-check" --version)"
case "$got" in "vantrel-check $version" | "vantrel-check $version (commit "*")") ;; *) fail "vantrel-check --version: $got" ;; esac
log "ok: $got"
printf '(vle-string-split "," "a,b")\n' >"$work/split.lsp"
status=0
err="$(cd "$work" && "$root/opt/vantrel/vantrel-check" --target nanocad split.lsp 2>&1)" || status=$?
expected="split.lsp:1:2: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)
1 file, 1 call of 1 name: 1 missing from nanoCAD, 0 from BricsCAD, 0 unknown"
if [ "$status" -ne 1 ] || [ "$err" != "$expected" ]; then
  fail "vantrel-check over the sample lists (status $status): $err"
fi
log "ok: vantrel-check reads the unpacked sample lists"

VANTREL_E2E_IN_PLACE=1 bash "$here/../app/tests/e2e/e2e_test.sh" "$root/opt/vantrel/Vantrel" "$work/shots" \
  "$layout_tool" || fail "the unpacked window's in-place run"
log "passed"
