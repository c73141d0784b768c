#!/usr/bin/env bash
# Installs the build into a scratch prefix with cmake --install, then packs it with cpack -G DEB and
# unpacks the package into a scratch root, and checks in both that every file lands where Linux
# desktops and software centres look for it, that the programs and their resources stay together,
# and that the desktop entry and the AppStream file pass their validators.
#
# Usage: check_install.sh BUILD_DIR SOURCE_DIR CMAKE CPACK
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR CMAKE CPACK" >&2
  exit 2
fi
build=$1
source_dir=$2
cmake=$3
cpack=$4

readonly version=1.1.29.0
readonly program_dir=lib/quillhaven
readonly programs=(quillhaven quillhaven-cli)
readonly metainfo=share/metainfo/de.tovrik.Quillhaven.metainfo.xml
readonly icon_sizes=(16 22 24 32 48 64 128 256)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qh-install-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Width and height from a PNG's header chunk, which always follows the 8-byte signature.
png_size() {
  local bytes
  read -r -a bytes <<<"$(od -An -tu1 -j16 -N8 "$1")"
  if [ ${#bytes[@]} -ne 8 ]; then
    echo "unreadable"
    return
  fi
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

is_png() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ]
}

# check_desktop_entry FILE: the repository's entry, clean for the validator (hints included), with
# the lines that menus, the icon theme and the link handlers rely on.
check_desktop_entry() {
  local entry=$1 report line
  if ! cmp -s "$source_dir/resources/desktop/quillhaven.desktop" "$entry"; then
    fail "$entry is missing or not the one of the repository"
    return
  fi
  if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate finds fault with $entry: $report"
  fi
  for line in 'Exec=quillhaven %u' 'TryExec=quillhaven' 'Icon=quillhaven' \
    'MimeType=x-scheme-handler/feed;text/x-opml+xml;'; do
    grep -qxF "$line" "$entry" || fail "$entry lacks the line $line"
  done
}

# check_tree ROOT: the installed files under the prefix ROOT.
check_tree() {
  local root=$1
  local program link resolved file size icon
  root=$(realpath "$root")

  for program in "${programs[@]}"; do
    link=$root/bin/$program
    if [ ! -L "$link" ]; then
      fail "$link is not a symbolic link"
      continue
    fi
    if [ "$(readlink "$link")" != "../$program_dir/$program" ]; then
      fail "$link points to $(readlink "$link"), not into the program folder by a relative path"
    fi
    resolved=$(readlink -f "$link")
    if [ "$resolved" != "$root/$program_dir/$program" ] || [ ! -x "$resolved" ]; then
      fail "$link does not resolve to an executable $root/$program_dir/$program"
    fi
  done
  # The desktop program loads the web engine from beside itself.
  [ -f "$root/$program_dir/quillhaven-browser-engine.so" ] ||
    fail "the web engine's module is missing in $root/$program_dir"
  if ! "$root/bin/quillhaven-cli" --help | grep -q "^Quillhaven $version "; then
    fail "$root/bin/quillhaven-cli --help does not run or does not name version $version"
  fi

  # Every resource sits unchanged beside the programs ...
  while IFS= read -r -d '' file; do
    if ! cmp -s "$source_dir/resources/$file" "$root/$program_dir/$file"; then
      fail "resource $file is missing or differs in $root/$program_dir"
    fi
  done < <(cd "$source_dir/resources" && find . -type f -printf '%P\0')
  # ... and nothing else does: no tests, benchmarks or build tools.
  while IFS= read -r -d '' file; do
    case "$file" in
      quillhaven | quillhaven-cli | quillhaven-browser-engine.so) ;;
      *) [ -e "$source_dir/resources/$file" ] || fail "unexpected file $program_dir/$file" ;;
    esac
  done < <(cd "$root/$program_dir" && find . -type f -printf '%P\0')
  while IFS= read -r -d '' file; do
    fail "unexpected file $file"
  done < <(cd "$root" && find . -type f -not -path "./$program_dir/*" -not -path ./share/applications/quillhaven.desktop \
    -not -path ./share/icons/hicolor/scalable/apps/quillhaven.svg -not -path "./$metainfo" \
    -not -path './share/icons/hicolor/*x*/apps/quillhaven.png' -print0)

  check_desktop_entry "$root/share/applications/quillhaven.desktop"
  check_desktop_entry "$root/$program_dir/desktop/quillhaven.desktop"

  if ! cmp -s "$source_dir/resources/icons/quillhaven.svg" "$root/share/icons/hicolor/scalable/apps/quillhaven.svg"; then
    fail "scalable icon missing or differs"
  fi
  for size in "${icon_sizes[@]}"; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/quillhaven.png
    if [ ! -f "$icon" ] || ! is_png "$icon"; then
      fail "$icon is missing or not a PNG"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
      fail "$icon is $(png_size "$icon") pixels, not ${size}x${size}"
    fi
  done

  if [ ! -f "$root/$metainfo" ]; then
    fail "$metainfo is missing"
  else
    # The tree form also checks that the launchable desktop entry is there.
    if ! appstreamcli validate-tree --no-net --strict --no-color "$root"; then
      fail "appstreamcli rejects $metainfo or the tree it describes"
    fi
    grep -q "<release version=\"$version\"" "$root/$metainfo" || fail "$metainfo names no release $version"
    grep -q '<launchable type="desktop-id">quillhaven.desktop</launchable>' "$root/$metainfo" ||
      fail "$metainfo does not launch quillhaven.desktop"
  fi
}

echo "== cmake --install into a scratch prefix"
"$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log" >&2
  exit 1
}
check_tree "$scratch/prefix"

echo "== cpack -G DEB"
# The package's own staging area and the package go to the scratch folder, not the build tree.
(cd "$build" && "$cpack" -G DEB -B "$scratch/package" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
packages=("$scratch"/package/quillhaven_"$version"_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  fail "cpack made no quillhaven_${version}_*.deb"
else
  deb=${packages[0]}
  [ "$(dpkg-deb -f "$deb" Package)" = quillhaven ] || fail "package name is not quillhaven"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
  [ "$(dpkg-deb -f "$deb" Section)" = net ] || fail "package section is not net"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "package names no maintainer"
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libqt6widgets6 libqt6webenginewidgets6 libxml2 libcurl4 libsodium23 qt6-qpa-plugins libqt6svg6; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
      fail "package does not depend on $needed (Depends: $depends)"
  done
  if dpkg-deb -c "$deb" | grep -v ' \./usr/' | grep -vq ' \./$'; then
    fail "package installs outside /usr"
  fi
  dpkg-deb -x "$deb" "$scratch/root"
  check_tree "$scratch/root/usr"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installation checks passed"
