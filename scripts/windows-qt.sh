#!/usr/bin/env bash
# Builds a static Qt (qtbase: Core, Gui, Widgets, Test, the windows platform plugin) for
# x86_64-w64-mingw32 from Debian's own qt6-base source, into a cache folder outside the tree:
#
#   VANTREL_QT_PREFIX   where Qt is installed (default ~/.cache/vantrel/qt6-<version>-mingw-static)
#
# A stamp in the prefix holds the Qt version and the options; when it matches, the script
# does nothing. The build takes about 27 minutes on two cores. Prints the prefix last.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

# The host Qt of the same version runs the build's tools (moc, rcc, uic).
version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/+.*//')"
if [ -z "$version" ]; then
  echo "windows-qt.sh: qt6-base-dev is not installed (run scripts/setup.sh first)" >&2
  exit 1
fi
prefix="${VANTREL_QT_PREFIX:-$HOME/.cache/vantrel/qt6-$version-mingw-static}"

# Optimised for size (-Os, Core and Gui included, which Qt otherwise builds at -O3): the
# program links Qt statically, and -Os compiles in about a quarter less CPU than -O2/-O3.
options=(
  -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_testlib=ON
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_cpp_winrt=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_style_windowsvista=OFF
  -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF -DFEATURE_windeployqt=OFF
  -DFEATURE_sql_sqlite=OFF
)
# Parts of qtbase that neither the program nor its tests use, left out because the build is
# most of a first CI run on a small machine (828 compiled sources down to 685): widgets and
# dialogs it never shows, models and file-system views, calendars and time zones, the MIME
# database, shared memory. HarfBuzz goes too: the window shows Latin names and Japanese
# texts, which Qt's own glyph mapping draws without complex shaping.
for feature in treewidget listwidget tablewidget commandlinkbutton datetimeedit calendarwidget \
  textbrowser splashscreen formlayout lcdnumber fontcombobox toolbar toolbox mainwindow dockwidget \
  mdiarea statusbar menubar progressbar dial graphicsview graphicseffect syntaxhighlighter sizegrip \
  keysequenceedit colordialog filedialog fontdialog progressdialog inputdialog errormessage wizard \
  datawidgetmapper columnview fscompleter undoview undocommand undostack undogroup filesystemmodel \
  pdf textmarkdownwriter movie picture systemtrayicon sessionmanager tuiotouch harfbuzz \
  mimetype timezone jalalicalendar hijricalendar islamiccivilcalendar sharedmemory systemsemaphore; do
  options+=("-DFEATURE_$feature=OFF")
done
# Fixes to Debian's source for the features left out above, applied in name order.
patches=("$here"/windows/qt-6.4.2-*.patch)
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
stamp_text="qt6-base $version
$(x86_64-w64-mingw32-g++-posix --version | head -1)
$(printf '%s\n' "${options[@]}")
$(sha256sum "${patches[@]}" | cut -d' ' -f1)"

if [ -f "$prefix/vantrel-stamp" ] && [ "$(cat "$prefix/vantrel-stamp")" = "$stamp_text" ] &&
   [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-qt.XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "windows-qt.sh: building Qt $version for MinGW-w64 into $prefix (about 27 minutes)" >&2

# Debian's source package, fetched and checked by apt against the signed archive. When the
# machine's apt sources have no deb-src entry, each of their binary entries gets its source
# twin: the same archive, suite, components and options, so that the source comes from where
# the machine's packages come from.
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  lists=() stanzas=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && stanzas+=("$f"); done
  derived="$(mktemp -d)"
  if ((${#lists[@]})); then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "${lists[@]}" >"$derived/vantrel-deb-src.list"
  fi
  # deb822 files: a stanza whose types hold "deb" becomes one of type deb-src, the rest of it
  # (URIs, suites, components, signing key) kept as it is.
  for f in "${stanzas[@]}"; do
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, field, "\n"); binary = 0
        for (i = 1; i <= n; i++)
          if (field[i] ~ /^Types:/ && (substr(field[i], 7) " ") ~ /[ \t]deb[ \t]/) binary = 1
        if (!binary) next
        out = ""
        for (i = 1; i <= n; i++) out = out (field[i] ~ /^Types:/ ? "Types: deb-src" : field[i]) (i < n ? "\n" : "")
        print out
      }' "$f"
  done >"$derived/vantrel-deb-src.sources"
  if [ ! -s "$derived/vantrel-deb-src.list" ] && [ ! -s "$derived/vantrel-deb-src.sources" ]; then
    echo "windows-qt.sh: the apt sources hold no deb entry to take a deb-src entry from" >&2
    rm -rf "$derived"
    exit 1
  fi
  for f in "$derived"/*; do [ -s "$f" ] && $sudo cp "$f" /etc/apt/sources.list.d/; done
  rm -rf "$derived"
  $sudo apt-get update -qq
fi
(cd "$work" && apt-get source -qq qt6-base >/dev/null)
src="$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -1)"
for patch_file in "${patches[@]}"; do (cd "$src" && patch -s -p0 <"$patch_file"); done

rm -rf "$prefix"
mkdir -p "$work/build"
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -50 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
  { grep -B5 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
printf '%s' "$stamp_text" >"$prefix/vantrel-stamp"
echo "$prefix"
