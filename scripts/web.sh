# The browser build, sourced by play.sh and test.sh after common.sh: Debian's emscripten
# compiles the engine and the game once into build-web/, whose page/ folder is the whole page;
# the desktop build in build/ makes the content the page carries.

DUEL_WEB_PACKAGES=(emscripten python3 vorbis-tools zlib1g-dev libzopfli-dev pngquant brotli)
# The browser test's: chromium, and node with npm unless a node is already there (a node from
# elsewhere brings its own npm, which Debian's npm package would conflict with).
DUEL_WEB_TEST_PACKAGES=(chromium)
command -v node >/dev/null 2>&1 || DUEL_WEB_TEST_PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || DUEL_WEB_TEST_PACKAGES+=(npm)

# Debian's emscripten finds its node modules there.
duel_web_env() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

# duel_web_build: the desktop tools' content, then the page (its link takes the Closure
# Compiler from web/package.json, installed by npm when missing).
duel_web_build() {
  duel_web_env
  if [ ! -x "$DUEL_ROOT/web/node_modules/.bin/google-closure-compiler" ]; then
    (cd "$DUEL_ROOT/web" && npm ci --no-audit --no-fund --loglevel=error) || return 1
  fi
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$DUEL_ROOT" -B "$DUEL_ROOT/build" >/dev/null || return 1
  cmake --build "$DUEL_ROOT/build" -j "$jobs" --target duel_web_content || return 1
  # Optimised for size: the page's weight is what a phone waits for.
  emcmake cmake -S "$DUEL_ROOT" -B "$DUEL_ROOT/build-web" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DDUEL_NATIVE_BUILD="$DUEL_ROOT/build" >/dev/null || return 1
  cmake --build "$DUEL_ROOT/build-web" -j "$jobs" || return 1
}

# duel_web_serve [PORT]: the page on 127.0.0.1:PORT (8080) until interrupted, with no-cache
# answers and gzip as a static host sends them (web/serve.py); a taken port is one line.
duel_web_serve() {
  exec python3 "$DUEL_ROOT/web/serve.py" "$DUEL_ROOT/build-web/page" --port "${1:-8080}"
}

# duel_web_test: the page in chromium, driven by playwright-core (installed by npm when missing).
duel_web_test() {
  local dir="$DUEL_ROOT/tests/web"
  if [ ! -d "$dir/node_modules/playwright-core" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
  fi
  timeout 300 node "$dir/page.test.mjs" "$DUEL_ROOT/build-web/page" "$DUEL_ROOT/build/duel"
}
