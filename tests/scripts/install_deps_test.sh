#!/usr/bin/env bash
# scripts/install-deps (and the commands that start with it) as root, as a
# user whom sudo lets install, as one whom it refuses, and as one without
# sudo: with stand-ins for id, dpkg-query, sudo and apt-get on a PATH of
# their own, so nothing is installed. Usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/zvk_deps_XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The stand-ins. STUB_UID is the user's id, STUB_MISSING the packages that
# are not installed, STUB_SUDO "allows" or "refuses"; each call of apt-get
# and sudo is written to calls.
bin=$work/bin
mkdir -p "$bin"
for tool in bash dirname cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
pkg=${!#}
for m in $STUB_MISSING; do [[ $m == "$pkg" ]] && exit 1; done
printf 'install ok installed'
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$STUB_CALLS"
STUB
cat >"$bin/sudo.allows" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$STUB_CALLS"
[[ $1 == -l ]] && exit 0
exec "$@"
STUB
cat >"$bin/sudo.refuses" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$STUB_CALLS"
echo "Sorry, user $(id -un 2>/dev/null) may not run sudo on this host." >&2
exit 1
STUB
chmod +x "$bin"/*

# Runs COMMAND (a script of the sources) with the stand-ins; leaves its exit
# status, output and the calls made in status, out and calls.
run() {  # uid missing sudo command
  rm -f "$bin/sudo" "$work/calls"
  touch "$work/calls"
  [[ $3 == none ]] || ln -s "sudo.$3" "$bin/sudo"
  STUB_UID=$1 STUB_MISSING=$2 STUB_CALLS=$work/calls PATH=$bin "$src/$4" >"$work/out" 2>&1
  status=$?
  out=$(cat "$work/out")
  calls=$(cat "$work/calls")
}

guidance_cases=(
  # uid  sudo     command               why
  "1000 none    scripts/install-deps  there is no sudo here"
  "1000 refuses scripts/install-deps  sudo does not let you run apt-get"
  "1000 refuses scripts/test          sudo does not let you run apt-get"
  "1000 refuses scripts/run           sudo does not let you run apt-get"
)
for c in "${guidance_cases[@]}"; do
  read -r uid sudo command why <<<"$c"
  run "$uid" "xdotool clang" "$sudo" "$command"
  what="$command, uid $uid, sudo $sudo"
  [[ $status -eq 1 ]] || fail "$what: exit status $status, not 1"
  grep -qxF "These Debian packages are missing: xdotool clang" <<<"$out" || fail "$what: no list of the missing: $out"
  grep -qF "Installing them needs root, and $why. As root, run:" <<<"$out" || fail "$what: no reason: $out"
  grep -qxF "    $src/scripts/install-deps" <<<"$out" || fail "$what: no command to run as root: $out"
  grep -q "^apt-get" <<<"$calls" && fail "$what: apt-get ran: $calls"
  grep -q "^sudo apt-get" <<<"$calls" && fail "$what: sudo apt-get ran: $calls"
  # The command stops there: no build is tried.
  grep -q "cmake" <<<"$out" && fail "$what: went on to the build: $out"
done

install_cases=(
  # uid sudo   calls expected
  "0    none   apt-get update|apt-get install -y --no-install-recommends xdotool clang"
  "1000 allows sudo -l apt-get|sudo apt-get update|apt-get update|sudo apt-get install -y --no-install-recommends xdotool clang|apt-get install -y --no-install-recommends xdotool clang"
)
for c in "${install_cases[@]}"; do
  read -r uid sudo expected <<<"$c"
  run "$uid" "xdotool clang" "$sudo" scripts/install-deps
  what="uid $uid, sudo $sudo"
  [[ $status -eq 0 ]] || fail "$what: exit status $status: $out"
  [[ "$(tr '\n' '|' <<<"$calls")" == "$expected|" ]] || fail "$what: calls were: $calls"
  grep -qxF "Installing: xdotool clang" <<<"$out" || fail "$what: does not say what it installs: $out"
done

# Nothing missing: nothing asked of anyone, whoever the user.
for sudo in none refuses; do
  run 1000 "" "$sudo" scripts/install-deps
  [[ $status -eq 0 && -z "$out" && -z "$calls" ]] || fail "nothing missing, sudo $sudo: status $status, output $out, calls $calls"
done

[[ $failures -eq 0 ]] && echo "install-deps: every case as expected"
exit $((failures > 0))
