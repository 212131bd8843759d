#!/usr/bin/env bash
# Runs tests under a locale of the user's, generated into a folder of the
# build where the system lacks it (Debian ships only C.UTF-8 compiled; the
# locales package holds the sources that localedef compiles):
#   locale.sh make FOLDER LOCALE SEPARATOR
#       makes LOCALE (such as it_IT.UTF-8) in FOLDER unless the system has
#       it, and checks that its decimal separator is SEPARATOR;
#   locale.sh run FOLDER LOCALE SEPARATOR PROGRAM [ARGUMENT...]
#       runs PROGRAM under LOCALE, once it is sure that the program gets the
#       locale and that its decimal separator is SEPARATOR.
set -euo pipefail
what=$1 folder=$2 locale=$3 separator=$4
shift 4

# Runs a command under LOCALE: the build's copy of it where there is one.
path=()
[[ -d "$folder/$locale" ]] && path=("LOCPATH=$folder")
in_locale() { env -u LANGUAGE -u LOCPATH "${path[@]}" LC_ALL="$locale" "$@"; }
# True when the locale loads and has the separator; says why not otherwise.
check() {
  local problems value
  problems=$(in_locale locale 2>&1 >/dev/null) || true
  value=$(in_locale locale decimal_point 2>/dev/null) || true
  if [[ -n "$problems" ]]; then
    echo "The locale $locale is not available: $problems" >&2
    return 1
  fi
  if [[ "$value" != "$separator" ]]; then
    echo "The decimal separator of $locale is \"$value\", not \"$separator\"" >&2
    return 1
  fi
}

case "$what" in
  make)
    if ! check 2>/dev/null; then
      # Into a folder of its own first, so that a run that stops halfway
      # leaves no half-made locale behind.
      mkdir -p "$folder"
      rm -rf "$folder/$locale" "$folder/.$locale.new"
      name=${locale%%.*} charset=${locale#*.}
      [[ "$charset" == "$locale" ]] && charset=UTF-8
      if ! localedef -i "$name" -f "$charset" "$folder/.$locale.new"; then
        echo "localedef could not make $locale (are the sources of the locales package installed?)" >&2
        exit 1
      fi
      mv "$folder/.$locale.new" "$folder/$locale"
      path=("LOCPATH=$folder")
      check
    fi
    ;;
  run)
    check
    exec env -u LANGUAGE -u LOCPATH "${path[@]}" LC_ALL="$locale" "$@"
    ;;
  *)
    echo "usage: $0 make|run FOLDER LOCALE SEPARATOR [PROGRAM ARGUMENT...]" >&2
    exit 2
    ;;
esac
