#!/usr/bin/env bash
# Builds the Debian package from the release preset (build-release/), lists
# what it holds and, where lintian is installed, checks it: lintian's errors
# fail the script. The package lands in build-release/: vorpapro_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vorpapro vorpa_components vorpa_package_files
(cd build-release && cpack -G DEB >/dev/null)
deb="$(ls -t build-release/vorpapro_*.deb | head -1)"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
if command -v lintian >/dev/null; then
  echo "== lintian =="
  lintian --fail-on error "$deb"
else
  echo "(lintian is not installed: apt-get install lintian to check the package)"
fi
echo "package: $deb"
