#!/usr/bin/env bash
# The browser test of the web build (tests/web/browser_test.mjs), as
# `make test` runs it. Without a browser it is skipped, with a line that says
# so, except under CI=true, where it must run.
#   tests/web/run.sh NATIVE_BUILD WEB_BUILD [--speed]
set -uo pipefail
native=${1:-build}
web=${2:-build-web}
shift 2 2>/dev/null || true
here=$(cd "$(dirname "$0")" && pwd)
chromium=${CHROMIUM:-$(command -v chromium || true)}
chromedriver=${CHROMEDRIVER:-$(command -v chromedriver || true)}
missing=""
[ -n "$chromium" ] || missing="$missing chromium"
[ -n "$chromedriver" ] || missing="$missing chromedriver"
command -v node > /dev/null || missing="$missing node"
[ -f "$web/site/orbanex.wasm" ] || missing="$missing $web/site (make web)"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "browser test: FAILED: missing:$missing"
    exit 1
  fi
  echo "browser test: SKIPPED: missing:$missing (make deps installs chromium and chromium-driver)"
  exit 0
fi
CHROMIUM="$chromium" CHROMEDRIVER="$chromedriver" exec node "$here/browser_test.mjs" "$native" "$web" "$@"
