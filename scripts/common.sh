# Shared by play.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

# Debian packages the build, the tests and the game need.
DUEL_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libssl-dev libstb-dev zlib1g-dev vorbis-tools
  libglfw3-dev libgles-dev libegl-dev libopenal-dev
  libimgui-dev
  fonts-wqy-microhei xvfb xauth
  libsdl2-dev
)

# duel_missing_packages [extra packages...]: those of DUEL_PACKAGES and the extras not installed.
duel_missing_packages() {
  local missing=()
  for p in "${DUEL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

# duel_install_packages [extra packages...]
duel_install_packages() {
  local missing
  missing=$(duel_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local runner=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      runner=(sudo)
    else
      echo "Cannot install packages (not root, no sudo). Run as root:" >&2
      echo "  apt-get update && apt-get install -y $missing" >&2
      return 1
    fi
  fi
  "${runner[@]}" apt-get update -qq || true
  if ! DEBIAN_FRONTEND=noninteractive "${runner[@]}" apt-get install -y -qq $missing; then
    echo "Package installation failed. Try:" >&2
    echo "  apt-get update && apt-get install -y $missing" >&2
    return 1
  fi
}

# duel_build BUILD_DIR [cmake options...]
duel_build() {
  local dir=$1; shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$DUEL_ROOT" -B "$DUEL_ROOT/$dir" "$@" >/dev/null || return 1
  cmake --build "$DUEL_ROOT/$dir" -j "$jobs" || return 1
}
