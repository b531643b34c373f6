#!/bin/sh
# Runs the tests of vantrel-lsp that drive it with other programs, for CTest:
#
#   run.sh npm-ci DIR            installs DIR's locked npm packages when they are missing
#                                or older than its package-lock.json (install scripts off)
#   run.sh node-test FILE...     node's test runner over FILE...
#   run.sh nvim SCRIPT           SCRIPT in headless Neovim, with its own empty configuration
#   run.sh vsix DIR OUTPUT       compiles the VS Code extension in DIR and packages it as OUTPUT
#
# A program it needs that is missing skips the test (status 77), and fails it when CI=true.
set -eu

need() {
  # need COMMAND PACKAGE
  if ! command -v "$1" >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
      echo "error: $1 is missing: install the Debian package $2" >&2
      exit 1
    fi
    echo "skipped: $1 is missing (Debian package $2)" >&2
    exit 77
  fi
}

mode="$1"
shift
case "$mode" in
npm-ci)
  need node nodejs
  need npm npm
  dir="$1"
  stamp="$dir/node_modules/.package-lock.json"
  # shellcheck disable=SC3013  # the test of dash and of bash both have -nt
  if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
  ;;
node-test)
  need node nodejs
  exec node --test "$@"
  ;;
nvim)
  need nvim neovim
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache"
  status=0
  nvim --headless --clean -n -i NONE -c "luafile $1" </dev/null || status=$?
  exit "$status"
  ;;
vsix)
  need node nodejs
  dir="$1"
  output="$2"
  rm -f "$output"
  (cd "$dir" && npx --no-install tsc -p . && npx --no-install vsce package \
    --skip-license --allow-missing-repository --out "$output")
  # What VS Code loads: the manifest, the compiled extension and the client library.
  listing="$(python3 -m zipfile -l "$output")"
  for entry in extension/package.json extension/out/extension.js extension/out/server.js \
    extension/node_modules/vscode-languageclient/package.json; do
    if ! printf '%s\n' "$listing" | grep -q "^$entry "; then
      echo "error: $output has no $entry" >&2
      exit 1
    fi
  done
  echo "packaged $output"
  ;;
*)
  echo "usage: run.sh npm-ci DIR | node-test FILE... | nvim SCRIPT | vsix DIR OUTPUT" >&2
  exit 2
  ;;
esac
