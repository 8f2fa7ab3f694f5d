#!/usr/bin/env bash
# The desktop install as a user or a packager gets it: `cmake --install` into
# a scratch prefix puts every file in its place, the menu entry and the
# AppStream metadata pass their validators, and `cpack -G DEB` makes a
# package that depends on the libraries the programs use, with its copyright
# file and Debian changelog, that lintian's checks pass; the libretro core,
# where it was built, goes to Debian's libretro folders and into a package of
# its own.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

for tool in desktop-file-validate appstreamcli dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (./scripts/test.sh installs it)"; exit 77; }
done

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
app_id=io.github.vantor.Vantor
for file in bin/vantor bin/vantor-cli \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app_id.svg" share/mime/packages/vantor.xml \
  share/man/man6/vantor.6.gz share/man/man6/vantor-cli.6.gz share/doc/vantor/examples/vantor-demo.gb \
  share/doc/vantor/colorization.md share/doc/vantor/copyright share/doc/vantor/changelog.Debian.gz \
  share/locale/en/LC_MESSAGES/vantor.mo share/locale/fr/LC_MESSAGES/vantor.mo; do
  [[ -f "$prefix/$file" ]] || fail "cmake --install left out $file"
done
[[ -x "$prefix/bin/vantor-cli" ]] || fail "vantor-cli is not executable"
# The libretro core, where it was built: in Debian's libretro folders, with a
# description that names it as the core names itself.
core_built=false
[[ -f "$build/vantor_libretro.so" ]] && core_built=true
if $core_built; then
  core="$(find "$prefix/lib" -path '*/libretro/vantor_libretro.so')"
  [[ "$core" == "$prefix"/lib/*-linux-gnu*/libretro/vantor_libretro.so ]] ||
    fail "cmake --install put the core at '$core', not in lib/<multiarch>/libretro"
  info="$prefix/share/libretro/info/vantor_libretro.info"
  [[ -f "$info" ]] || fail "cmake --install left out share/libretro/info/vantor_libretro.info"
  grep -qx 'corename = "Vantor"' "$info" && grep -qx 'supported_extensions = "gb|dmg|gbc|sgb"' "$info" &&
    grep -qx 'display_version = "[0-9.]*"' "$info" || fail "the core's description does not describe it: $(cat "$info")"
fi
"$prefix/bin/vantor-cli" --info "$prefix/share/doc/vantor/examples/vantor-demo.gb" | grep -q "title: VANTORDEMO" ||
  fail "the installed vantor-cli does not read the installed demo"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx "MimeType=application/x-gameboy-rom;" "$prefix/share/applications/$app_id.desktop" ||
  fail "the menu entry does not open .gb files"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q 'type="application/x-gameboy-rom"' "$prefix/share/mime/packages/vantor.xml" &&
  grep -q 'pattern="\*.gb"' "$prefix/share/mime/packages/vantor.xml" || fail "the MIME type does not claim *.gb"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" || fail "update-mime-database rejects vantor.xml"
fi
if command -v man >/dev/null; then
  for page in vantor vantor-cli; do
    MANWIDTH=80 man -l "$prefix/share/man/man6/$page.6.gz" 2>&1 >/dev/null | grep . && fail "man page $page warns"
  done
fi

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$(ls "$work"/package/vantor_*.deb 2>/dev/null | head -1)"
[[ -n "$deb" ]] || fail "cpack made no vantor .deb: $(ls "$work/package")"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libwxgtk3.2 libpng libc6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
# Listed whole first: grep -q would end the pipe early and fail it.
contents="$(dpkg-deb -c "$deb")"
grep -q "\./usr/bin/vantor$" <<<"$contents" || fail "the package holds no /usr/bin/vantor"
grep -q "\./usr/share/applications/$app_id.desktop" <<<"$contents" || fail "the package holds no menu entry"
for file in share/doc/vantor/copyright share/doc/vantor/changelog.Debian.gz share/man/man6/vantor.6.gz \
  share/doc/vantor/colorization.md share/locale/fr/LC_MESSAGES/vantor.mo; do
  grep -q "\./usr/$file\$" <<<"$contents" || fail "the package holds no /usr/$file"
done
# Every check of lintian passes but those that only the Debian archive's own
# uploads can meet: a maintainer address the project has not given yet (the
# placeholder vantor@localhost), and the bug an archive upload closes.
lintian --fail-on error,warning \
  --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog,initial-upload-closes-no-bugs \
  "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
grep -q "libretro" <<<"$contents" && fail "the desktop package holds the libretro core"
if $core_built; then
  core_deb="$(ls "$work"/package/libretro-vantor_*.deb 2>/dev/null | head -1)"
  [[ -n "$core_deb" ]] || fail "cpack made no libretro-vantor .deb: $(ls "$work/package")"
  core_contents="$(dpkg-deb -c "$core_deb")"
  grep -q "\./usr/lib/$(gcc -print-multiarch)/libretro/vantor_libretro\.so$" <<<"$core_contents" &&
    grep -q "\./usr/share/libretro/info/vantor_libretro\.info$" <<<"$core_contents" ||
    fail "libretro-vantor does not hold the core and its description: $core_contents"
  core_depends="$(dpkg-deb -f "$core_deb" Depends)"
  grep -q libc6 <<<"$core_depends" || fail "libretro-vantor does not depend on libc6: $core_depends"
  grep -q -e libwx -e libsdl <<<"$core_depends" && fail "libretro-vantor needs the toolkit or SDL: $core_depends"
  grep -q retroarch <<<"$(dpkg-deb -f "$core_deb" Enhances)" || fail "libretro-vantor does not name RetroArch"
fi
echo "install and package: ok ($(basename "$deb"))"
