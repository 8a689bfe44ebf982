#!/usr/bin/env bash
# The Windows installer under Wine, as a player named Jürgen meets it: a silent install into the
# default per-user folder, the files there byte for byte the zip's, the Start-menu shortcut, the
# entry under Apps & features, the installed zorble-sim.exe running beside its data.dat, then a
# silent uninstall that takes all of that away and leaves the player's own files.
#
#   tests/windows/installer.sh BUILD_WIN_DIR    (holding zorble-VERSION-setup.exe and -win64.zip)
#
# One line per failure; exit 0 when everything held.
set -u

build=${1:?usage: installer.sh BUILD_WIN_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in wine wineboot wineserver iconv od cmake; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
shopt -s nullglob
setups=("$build"/zorble-*-setup.exe)
if (( ${#setups[@]} != 1 )); then
  echo "FAIL: want one zorble-*-setup.exe in $build, found ${#setups[@]}"
  exit 1
fi
setup=${setups[0]}
version=${setup##*/zorble-}
version=${version%-setup.exe}
zip=$build/zorble-$version-win64.zip
[[ -f $zip ]] || { echo "FAIL: $zip is missing"; exit 1; }

# A Wine of our own, gone afterwards; a silent install shows nothing.
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix installer
export USER='Jürgen'
if ! wine_boot; then
  echo "FAIL: wineboot could not make a Wine prefix"
  exit 1
fi

(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
shipped=$work/zorble-$version
profile=$WINEPREFIX/drive_c/users/$USER
inst="$profile/AppData/Local/Programs/Zorble Zan"
inst_win="C:\\users\\$USER\\AppData\\Local\\Programs\\Zorble Zan"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zorble Zan.lnk"
settings="$profile/AppData/Roaming/Zorble Zan/settings.ini"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZorbleZan'
hex() { od -An -v -tx1 | tr -d ' \n'; }

# --- install ---------------------------------------------------------------------
wine "$setup" /S >/dev/null 2>&1 || fail "the silent install exited $?"
wineserver -w

want_files=$( (cd "$shipped" && ls; echo uninstall.exe) | sort)
got_files=$( (cd "$inst" 2>/dev/null && ls) | sort)
[[ $got_files == "$want_files" ]] ||
  fail "installed files: $(echo $got_files) instead of $(echo $want_files)"
for f in "$shipped"/*; do
  [[ -f $inst/${f##*/} ]] && { cmp -s "$f" "$inst/${f##*/}" || fail "installed ${f##*/} differs from the zip's"; }
done

if [[ -f $shortcut ]]; then
  target=$(printf '%s' "$inst_win\\zorble.exe" | iconv -f UTF-8 -t UTF-16LE | hex)
  [[ $(hex < "$shortcut") == *"$target"* ]] || fail "the Start-menu shortcut does not start $inst_win\\zorble.exe"
else
  fail "no Start-menu shortcut"
fi

# The key as a .reg file: UTF-16, so the player's name comes back whatever Wine's code page.
if wine reg export "$key" 'C:\uninstall-key.reg' /y >/dev/null 2>&1; then
  reg=$(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/uninstall-key.reg" | tr -d '\r')
  dir=${inst_win//\\/\\\\}
  while IFS= read -r want; do
    want=${want//@DIR@/"$dir"}
    want=${want//@VERSION@/"$version"}
    grep -qxF -- "$want" <<<"$reg" || fail "the uninstall key lacks $want"
  done <<'EOF'
"DisplayName"="Zorble Zan"
"DisplayVersion"="@VERSION@"
"Publisher"="The Zorble Zan developers"
"DisplayIcon"="@DIR@\\zorble.exe,0"
"UninstallString"="\"@DIR@\\uninstall.exe\""
"QuietUninstallString"="\"@DIR@\\uninstall.exe\" /S"
EOF
  grep -qE '^"EstimatedSize"=dword:0*[1-9a-f]' <<<"$reg" || fail "the uninstall key has no EstimatedSize"
else
  fail "no uninstall key $key"
fi

(cd "$inst" 2>/dev/null && wine ./zorble-sim.exe --passes 60 >/dev/null 2>&1) ||
  fail "the installed zorble-sim.exe --passes 60 exited $?"

# --- uninstall, after the player left files of their own ------------------------------
mkdir -p "${settings%/*}" && echo "volume = 5" > "$settings"
echo "my notes" > "$inst/notes.txt"
# The uninstaller runs a copy of itself and returns at once: wait for Wine to go quiet.
wine "$inst/uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstall exited $?"
wineserver -w

left=$( (cd "$inst" 2>/dev/null && ls) )
[[ $left == notes.txt ]] || fail "after uninstalling, the game's folder holds: $(echo $left) instead of notes.txt"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall key is still there"
[[ -f $settings ]] || fail "the uninstaller took the player's settings"

(( failures == 0 )) || exit 1
echo "installer under Wine: installed, ran and uninstalled"
