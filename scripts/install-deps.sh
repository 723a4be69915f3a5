#!/usr/bin/env bash
# Installs the Debian packages the game needs, as debian/ names them, so that the package
# build and these lists never drift apart:
#   run   building and running the game: debian/control's Build-Depends (but debhelper and
#         what the build's own tests need, marked <!nocheck>) and the game's Depends;
#   test  all of that, and every test's tools: the <!nocheck> ones, debhelper, and the
#         Depends of every test in debian/tests/control;
#   web   building the web page: the Depends of the page test in debian/tests/control;
#   lint  the formatters and linters: the Depends of the lint test there.
# Where a dependency names alternatives (a library whose name carries its version), the first
# one this release's archive has is taken. Only missing packages are installed; it says
# which. Uses sudo when not run as root.
#   scripts/install-deps.sh [--print] [run|test|web|lint]
# With --print the packages are listed, one a line, and nothing is installed.
set -euo pipefail
debian=$(cd "$(dirname "$0")/../debian" && pwd)

print=false
if [ "${1:-}" = --print ]; then
  print=true
  shift
fi
mode=${1:-run}
case $mode in
  run | test | web | lint) ;;
  *)
    echo "usage: scripts/install-deps.sh [--print] [run|test|web|lint]" >&2
    exit 2
    ;;
esac

# The value of FIELD in every paragraph of a deb822 FILE that has it (with MATCH-FIELD equal
# to MATCH-VALUE when given), comments left out, continuation lines joined.
field() {
  grep -v '^#' "$1" | awk -v want="$2" -v key="${3:-}" -v value="${4:-}" '
    function flush() {
      if (want in val && (key == "" || val[key] == value)) print val[want]
      delete val
      cur = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    /^[A-Za-z0-9-]+:/ {
      cur = substr($0, 1, index($0, ":") - 1)
      val[cur] = substr($0, index($0, ":") + 1)
      sub(/^[[:space:]]+/, "", val[cur])
      next
    }
    /^[[:space:]]/ { if (cur != "") val[cur] = val[cur] " " $0 }
    END { flush() }'
}

# One dependency group a line: alternatives as "a|b", each name without its version,
# architecture or profile; "test " before a group that only the tests need (<!nocheck>).
groups() {
  tr ',' '\n' | while IFS= read -r group; do
    group=$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$group")
    case $group in '' | '${'* | @*) continue ;; esac
    prefix=""
    case $group in *'<!nocheck>'*) prefix="test " ;; esac
    names=$(sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/:any//g; s/[[:space:]]//g' <<<"$group")
    echo "$prefix$names"
  done
}

wanted=()
add() { # GROUP...: adds the groups given, each once
  local g w
  for g in "$@"; do
    for w in "${wanted[@]+"${wanted[@]}"}"; do [ "$w" = "$g" ] && continue 2; done
    wanted+=("$g")
  done
}
binary=$(field "$debian/control" Package)
while read -r first rest; do
  if [ "$first" = test ]; then
    [ "$mode" = test ] && add "$rest"
  elif [ "$first" = debhelper-compat ]; then
    # The compatibility level is debhelper's; it builds the package (a packaging test).
    [ "$mode" = test ] && add debhelper
  elif [ "$mode" = run ] || [ "$mode" = test ]; then
    add "$first"
  fi
done < <(field "$debian/control" Build-Depends | groups; field "$debian/control" Depends | groups)
if [ "$mode" != run ]; then
  match=()
  [ "$mode" = web ] && match=(Tests page)
  [ "$mode" = lint ] && match=(Tests lint)
  while read -r g; do
    for b in $binary; do [ "$g" = "$b" ] && continue 2; done
    add "$g"
  done < <(field "$debian/tests/control" Depends "${match[@]+"${match[@]}"}" | groups)
fi

# What is installed, and what the installed packages provide (another build of node brings
# its own npm, for one).
have=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package} ${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *|//p' | sed 's/([^)]*)//g; s/:[a-z0-9]*//g; s/,/ /g' | tr -s ' \n' '  ') "
installed() { [[ $have == *" $1 "* ]]; }
available() {
  local policy
  policy=$(apt-cache policy "$1" 2>/dev/null) || return 1
  [[ $policy == *$'\n  Candidate: '[!\(]* ]]
}

missing=()
for g in "${wanted[@]}"; do
  IFS='|' read -r -a alternatives <<<"$g"
  for a in "${alternatives[@]}"; do
    if installed "$a"; then
      $print && echo "$a"
      continue 2
    fi
  done
  missing+=("$g")
done

if [ ${#missing[@]} -eq 0 ]; then
  $print || echo "install-deps: all ${#wanted[@]} packages for '$mode' are installed"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ] && ! $print; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt or dpkg run to finish instead of failing on its lock.
lock=(-o DPkg::Lock::Timeout=900)
# The package lists are read fresh when there are none yet, or before installing.
if ! $print || ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  "${sudo[@]}" apt-get "${lock[@]}" update -q
fi

chosen=()
for g in "${missing[@]}"; do
  IFS='|' read -r -a alternatives <<<"$g"
  pick=""
  for a in "${alternatives[@]}"; do
    if available "$a"; then
      pick=$a
      break
    fi
  done
  if [ -z "$pick" ]; then
    echo "install-deps: this release has none of ${g//|/, }" >&2
    exit 1
  fi
  chosen+=("$pick")
done

if $print; then
  printf '%s\n' "${chosen[@]}"
  exit 0
fi
echo "install-deps: installing ${chosen[*]}"
"${sudo[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${chosen[@]}"
