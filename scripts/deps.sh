# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs, once.
QH_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libxml2-dev libcurl4-openssl-dev libsodium-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev openssl
  qt6-base-dev qt6-svg-dev qt6-declarative-dev qt6-webengine-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev xvfb xauth
  trayer appstream desktop-file-utils libglib2.0-bin dpkg-dev
  clang clang-format clang-tidy libclang-rt-14-dev
)

qh_install_packages() {
  local missing=()
  local package
  for package in "${QH_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# qh_build PRESET: configures once with the preset of CMakePresets.json (plain: build/, the others
# build-PRESET/), then builds.
qh_build() {
  local preset=$1
  local dir=build-$preset
  [ "$preset" = plain ] && dir=build
  if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset"
  fi
  cmake --build --preset "$preset" --parallel "$(nproc)"
}
