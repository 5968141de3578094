#!/usr/bin/env bash
# Builds libjpeg-turbo for WebAssembly from Debian's own source package, once:
# a static libjpeg.a and its headers under <build-web>/jpeg/install. SIMD is
# off (the wasm target has none of the library's SIMD code), and the type sizes
# are given (the cross build measures size_t wrong). Later runs find
# the installed library and do nothing.
set -euo pipefail
out=$(realpath -m "$1")
install="$out/jpeg/install"
if [ -f "$install/lib/libjpeg.a" ] && [ -f "$install/include/jpeglib.h" ]; then exit 0; fi
mkdir -p "$out/jpeg"
cd "$out/jpeg"
if ! ls -d libjpeg-turbo-*/ >/dev/null 2>&1; then
  echo "web: fetching the libjpeg-turbo source package" >&2
  apt-get source --download-only libjpeg-turbo >/dev/null 2>&1 || {
    echo "web: apt-get source libjpeg-turbo failed (is there a deb-src entry? run scripts/setup --web)" >&2
    exit 1
  }
  tar xzf libjpeg-turbo_*.orig.tar.gz
fi
src=$(ls -d libjpeg-turbo-*/ | head -1)
echo "web: building libjpeg-turbo for wasm" >&2
emcmake cmake -S "$src" -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=OFF \
  -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_PREFIX="$install" \
  -DCMAKE_INSTALL_LIBDIR=lib -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
  >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
cmake --build build -j"$(nproc)" --target jpeg-static >>build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
mkdir -p "$install/lib" "$install/include"
cp build/libjpeg.a "$install/lib/"
cp build/jconfig.h "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$install/include/"
