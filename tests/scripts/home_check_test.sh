#!/usr/bin/env bash
# scripts/home-check on a home folder of its own: each kind of change that a
# test could make to a user's home is found, and an untouched home passes.
# Usage: home_check_test.sh SOURCE_DIR
set -uo pipefail
check=$1/scripts/home-check
work=$(mktemp -d "${TMPDIR:-/tmp}/zvk_homecheck_XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# A home as a user's looks, made afresh for each case.
fresh() {
  rm -rf "$work/home"
  mkdir -p "$work/home"/{.config/kde,.local/share/applications,Qdr/Zvk,Documents}
  echo "[General]" >"$work/home/.config/kde/settings"
  echo "entry" >"$work/home/.local/share/applications/other.desktop"
  echo "program" >"$work/home/Qdr/Zvk/ZVK.EXE"
  touch -d "2024-01-01 12:00" "$work/home/.config/kde/settings" "$work/home/Qdr/Zvk/ZVK.EXE"
}

# change  found?
cases=(
  "true                                                              no"
  "echo history >.config/QtProject.conf                              yes"
  "mkdir .config/menus                                               yes"
  "echo x >>.config/kde/settings                                     yes"
  "touch .config/kde/settings                                        yes"
  "rm .local/share/applications/other.desktop                        yes"
  "mkdir -p .local/share/progman/icons                               yes"
  "echo y >Qdr/Zvk/testo.rtf                                         yes"
  "mkdir .cache                                                      yes"
  "echo z >Documents/letter.txt                                      no"
)
for c in "${cases[@]}"; do
  found=${c##* }
  change=${c% *}
  change=${change%"${change##*[! ]}"}
  fresh
  HOME=$work/home "$check" save "$work/state"
  (cd "$work/home" && eval "$change")
  HOME=$work/home "$check" compare "$work/state" 2>"$work/err"
  status=$?
  if [[ $found == yes && $status -ne 1 ]]; then
    echo "FAILED: not found: $change"
    failures=$((failures + 1))
  elif [[ $found == no && $status -ne 0 ]]; then
    echo "FAILED: found where nothing it watches changed: $change: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done

# The report names what changed.
fresh
HOME=$work/home "$check" save "$work/state"
echo history >"$work/home/.config/QtProject.conf"
HOME=$work/home "$check" compare "$work/state" 2>"$work/err"
grep -q "> f .config/QtProject.conf " "$work/err" || { echo "FAILED: report: $(cat "$work/err")"; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "home-check: every case as expected"
exit $((failures > 0))
