#!/bin/sh
# Checks the generated example plan set against the peer tools:
#   check_plan_set.sh <generator> <EXPECTED.md in the sources> <built pdf>
# Fails on the first problem, saying what it was.
set -u
gen=$1 expected=$2 built=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/../pdf_checks.sh"

generated_pdf "$gen" "$built" example_plan_set "$tmp/a.md"
diff -u "$expected" "$tmp/a.md" >"$tmp/md.diff" || { cat "$tmp/md.diff" >&2; fail "EXPECTED.md does not match the generator"; }
pdf=$tmp/a.pdf
peer_clean "$pdf"
grep -q "^Pages: *14$" "$tmp/info.txt" || fail "not 14 pages"
pdfinfo -f 13 -l 13 "$pdf" | grep -q "^Page *13 rot: *90$" || fail "page 13 is not turned 90 degrees"

page=1
for number in C-0.0 C-0.1 C-1.0 C-1.1 C-2.0 C-2.1 C-3.0 C-3.1 C-4.0 C-5.0 C-6.0 C-7.0 C-8.0; do
  pdftotext -f $page -l $page "$pdf" "$tmp/p.txt" 2>"$tmp/p.err" || fail "pdftotext page $page"
  [ -s "$tmp/p.err" ] && { cat "$tmp/p.err" >&2; fail "pdftotext complained on page $page"; }
  grep -qx "$number" "$tmp/p.txt" || fail "page $page: sheet number $number not found"
  grep -q "SHEET $page OF 14" "$tmp/p.txt" || fail "page $page: title block not read"
  grep -q "BRAMHOLT LOT F" "$tmp/p.txt" || fail "page $page: project name not read"
  page=$((page + 1))
done
pdftotext -f 14 -l 14 "$pdf" "$tmp/p.txt" || fail "pdftotext page 14"
[ -z "$(tr -d ' \n\f' <"$tmp/p.txt")" ] || fail "the scanned page 14 holds text"

pdftoppm -r 10 -png "$pdf" "$tmp/r" 2>"$tmp/r.err" || fail "pdftoppm"
[ -s "$tmp/r.err" ] && { cat "$tmp/r.err" >&2; fail "pdftoppm complained"; }
[ "$(ls "$tmp"/r-*.png | wc -l)" -eq 14 ] || fail "pdftoppm did not render 14 pages"
echo "example plan set: OK"
