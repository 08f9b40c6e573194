#!/bin/sh
# Renders the manual page with every formatter warning enabled, for a UTF-8
# terminal and for a plain ASCII one, and fails on any warning, on a
# missing section, or on a placeholder the build left unfilled (PAGE is the
# page the build made from rpkt.1.in). Exits 77 (skipped) when neither
# groff nor man exists.
#
# usage: manpage_test.sh PAGE
set -eu
page=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "manpage_test: $*" >&2; exit 1; }

if grep -n '@[A-Za-z_]*@' "$page" >&2; then
  fail "$page holds placeholders the build did not fill"
fi

have() { command -v "$1" >/dev/null 2>&1; }
if ! have groff && ! have man; then
  echo "manpage_test: neither groff nor man is installed; skipped" >&2
  exit 77
fi

# Renders the page once per tool and locale; every warning lands in err.
render() {
  locale=$1
  if have groff; then
    LC_ALL=$locale groff -k -man -T"$2" -ww -z "$page" 2>>"$tmp/err" ||
      fail "groff -T$2 failed"
    # The page as the Windows zip renders it.
    LC_ALL=$locale groff -k -man -rwindows=1 -T"$2" -ww -z "$page" \
      2>>"$tmp/err" || fail "groff -rwindows=1 -T$2 failed"
  fi
  if have man; then
    LC_ALL=$locale MANWIDTH=80 MAN_DISABLE_SECCOMP=1 \
      man --warnings=w -l "$page" >"$tmp/out.$2" 2>>"$tmp/err" ||
      fail "man -l failed under $locale"
  fi
}
render C.UTF-8 utf8
render C ascii

if [ -s "$tmp/err" ]; then
  cat "$tmp/err" >&2
  fail "the page renders with warnings"
fi

if have man; then
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FORMATS DIAGNOSTICS \
                 "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" "$tmp/out.ascii" || fail "no $section section"
  done
fi
echo "manpage_test: ok"
