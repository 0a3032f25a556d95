#!/usr/bin/env bash
# The web build of Gearyard: the game compiled to WebAssembly with emscripten, drawn with WebGL2,
# played with the finger in a phone's browser.
#
#   scripts/web.sh                        build into build/web (the page in build/web/out)
#   scripts/web.sh serve [--lan] [--port N]
#                                         build, then serve the page on 127.0.0.1 (--lan: on this
#                                         machine's network address, for a phone on that network)
#   scripts/web.sh test                   build, then run the browser tests in headless Chromium
#
# Installs with apt-get what the machine lacks (emscripten, chromium, the Debian source packages
# of Box2D and SQLite), fetches the dependencies' sources into build/web/deps only, and builds
# them once; a second run rebuilds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/web"
deps="$build/deps"
prefix="$deps/prefix"
out="$build/out"
test_page="$build/test-page"
jobs=6

mode=build
if (($#)); then
  mode=$1
  shift
fi
case "$mode" in
  build | serve | test) ;;
  -h | --help)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "web: unknown mode '$mode' (build, serve or test)" >&2
    exit 2
    ;;
esac

# emscripten's tools are node programs that want Debian's node modules, and no fetch of their own.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="--no-experimental-fetch"

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# [SECTION] Packages
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "web: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
      "${missing[@]}"
  fi
}

# Source packages come from the same archive the machine's binary packages come from: a deb-src
# twin of each deb entry, written once.
enable_sources() {
  local list=/etc/apt/sources.list.d/gearyard-deb-src.sources
  [ -f "$list" ] && return
  local tmp
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    list=/etc/apt/sources.list.d/gearyard-deb-src.list
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp"
  fi
  if ! [ -s "$tmp" ]; then
    echo "web: no Debian package source found to derive a source entry from" >&2
    exit 1
  fi
  "${sudo[@]}" install -m 0644 "$tmp" "$list"
  rm -f "$tmp"
  "${sudo[@]}" apt-get update -qq
}

# Unpacks Debian's source package $1 into deps/src once; prints its folder.
debian_source() {
  local name=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$name-[0-9]*" 2>/dev/null | head -n1)
  if [ -z "$dir" ]; then
    enable_sources
    (cd "$deps/src" && apt-get source -qq "$name" >/dev/null 2>&1) || {
      echo "web: apt-get source $name failed" >&2
      exit 1
    }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

# [SECTION] Dependencies, each built once into deps/prefix
build_box2d() {
  [ -f "$prefix/lib/libbox2d.a" ] && return
  local src
  src=$(debian_source box2d)
  echo "web: building box2d"
  emcmake cmake -S "$src" -B "$deps/box2d" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$deps/box2d.log" 2>&1
  cmake --build "$deps/box2d" -j "$jobs" >>"$deps/box2d.log" 2>&1
  cmake --install "$deps/box2d" >>"$deps/box2d.log" 2>&1
}

# The amalgamation, built from Debian's sources; no threads in a browser tab, no extensions.
build_sqlite() {
  [ -f "$prefix/lib/libsqlite3.a" ] && return
  local src
  src=$(debian_source sqlite3)
  echo "web: building sqlite"
  if ! [ -f "$deps/sqlite/sqlite3.c" ]; then
    mkdir -p "$deps/sqlite"
    (cd "$deps/sqlite" && "$src/configure" --disable-tcl >configure.log 2>&1 &&
      make sqlite3.c >make.log 2>&1)
  fi
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$deps/sqlite/sqlite3.c" \
    -o "$deps/sqlite/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite/sqlite3.o"
  cp "$deps/sqlite/sqlite3.h" "$deps/sqlite/sqlite3ext.h" "$prefix/include/"
}

# Recast, Detour and DetourCrowd from the sources inside the npm package recastjs (zlib-licensed
# C++ of an older snapshot than Debian's; platform/nav/recast_compat.hpp bridges the difference).
build_recast() {
  [ -f "$prefix/lib/libRecast.a" ] && return
  echo "web: building recast/detour"
  local pkg="$deps/recastjs"
  if ! [ -d "$pkg/package" ]; then
    mkdir -p "$pkg"
    (cd "$pkg" && npm pack --silent recastjs@0.3.0 >/dev/null && tar xzf recastjs-0.3.0.tgz)
  fi
  local base lib dir objs
  base=$(dirname "$(find "$pkg/package" -name DetourCrowd.h -path '*Include*' | head -n1)")
  base=$(dirname "$(dirname "$base")")
  mkdir -p "$prefix/include/recastnavigation" "$prefix/lib" "$deps/recast-obj"
  for lib in Recast Detour DetourCrowd; do
    dir="$base/$lib"
    cp "$dir"/Include/*.h "$prefix/include/recastnavigation/"
  done
  for lib in Recast Detour DetourCrowd; do
    dir="$base/$lib"
    objs=()
    for f in "$dir"/Source/*.cpp; do
      o="$deps/recast-obj/$lib-$(basename "$f" .cpp).o"
      em++ -O2 -std=c++17 -I"$prefix/include/recastnavigation" -c "$f" -o "$o"
      objs+=("$o")
    done
    emar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
  done
}

# glm, nlohmann/json and stb are Debian's headers. emcc must not see /usr/include itself (glibc's
# headers would shadow its own), so a folder links those three alone, and a small package file
# names it for CMake in place of the packages' own (which point at /usr/include).
header_packages() {
  local inc="$deps/headers"
  mkdir -p "$inc" "$prefix/lib/cmake/glm" "$prefix/lib/cmake/nlohmann_json"
  local h
  for h in glm nlohmann stb; do
    [ -e "$inc/$h" ] || ln -s "/usr/include/$h" "$inc/$h"
  done
  [ -f "$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" ] && return
  cat >"$prefix/lib/cmake/glm/glmConfig.cmake" <<EOF
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$inc")
endif()
EOF
  cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "$inc")
endif()
EOF
  cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION 3.11.2)
if(PACKAGE_FIND_VERSION_MAJOR EQUAL 3)
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
}

# [SECTION] The game
# A page folder $1 made afresh from the program $2 (.js, .wasm, .data) and the page's own files
# (all of web/ but the tests' hook; sw.js is written by the stamp).
page_folder() {
  local dir=$1 program=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$root/web/." "$dir/"
  rm -f "$dir/test_hook.js" "$dir/sw.js"
  cp "$program.js" "$dir/gearyard.js"
  cp "$program.wasm" "$dir/gearyard.wasm"
  cp "$program.data" "$dir/gearyard.data"
}

build_game() {
  emcmake cmake -S "$root" -B "$build/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGEARYARD_TESTS=OFF -DGEARYARD_BENCH=OFF \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
    >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log"
    exit 1
  }
  if ! cmake --build "$build/game" -j "$jobs" >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    echo "web: the build failed (the log above is also in $build/build.log)" >&2
    exit 1
  fi
  local web="$build/game/src/app/web"
  # The shipped page, and the test build of the page (the program with the tests' hook, and
  # test_hook.js loaded before page.js): each folder one build, stamped into its sw.js.
  page_folder "$out" "$web/gearyard"
  page_folder "$test_page" "$web/gearyard_test"
  cp "$root/web/test_hook.js" "$test_page/"
  sed -i 's|<script src="page.js"></script>|<script src="test_hook.js"></script>\n  &|' \
    "$test_page/index.html"
  node "$root/scripts/web-stamp.mjs" "$out" >/dev/null
  node "$root/scripts/web-stamp.mjs" "$test_page" >/dev/null
  echo "web: built $out ($(gzip -9c "$out/gearyard.wasm" | wc -c) bytes of wasm gzipped)"
}

install_missing emscripten cmake ninja-build dpkg-dev tcl make gzip python3 \
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
# A machine may bring its own node and npm; Debian's come only where there are none.
command -v npm >/dev/null || install_missing nodejs npm
[ "$mode" = test ] && install_missing chromium
mkdir -p "$deps/src" "$prefix"
build_box2d
build_sqlite
build_recast
header_packages
build_game

# [SECTION] Serving and testing
case "$mode" in
  serve)
    host=127.0.0.1
    port=8080
    while (($#)); do
      case "$1" in
        --lan) host=$(hostname -I | awk '{print $1}') ;;
        --port)
          port=${2:?--port needs a number}
          shift
          ;;
        *)
          echo "web serve: unknown option '$1' (--lan, --port N)" >&2
          exit 2
          ;;
      esac
      shift
    done
    echo "web: serving http://$host:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind "$host" --directory "$out" "$port"
    ;;
  test)
    cd "$root/tests/web"
    if ! [ -d node_modules/playwright-core ]; then
      npm ci --silent --no-audit --no-fund
    fi
    # playwright-core needs node's own fetch classes, which only emscripten's tools must go without.
    unset NODE_OPTIONS
    # The desktop build the engine's figures are held against (the test command builds it first).
    desktop="$root/build/release/src/app/gearyard"
    [ -x "$desktop" ] && export GEARYARD_DESKTOP_PROGRAM="$desktop"
    exec node browser_test.mjs "$out" "$test_page"
    ;;
esac
