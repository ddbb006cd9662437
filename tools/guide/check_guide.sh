#!/bin/sh
# Checks the quick-start guide against the peer tools:
#   check_guide.sh <generator> <built pdf>
# Fails on the first problem, saying what it was. VARNOLT_GUIDE_OUT=DIR keeps
# the file and its pages rendered at 60 dpi to look at.
set -u
gen=$1 built=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/../pdf_checks.sh"

generated_pdf "$gen" "$built" quick_start_pdf
pdf=$tmp/a.pdf
peer_clean "$pdf"
grep -q "^Pages: *2$" "$tmp/info.txt" || fail "not 2 pages"
grep -q "^Title: *Varnolt quick start$" "$tmp/info.txt" || fail "title"
grep -q "^Creator: *Varnolt · Powered by Tovik OS$" "$tmp/info.txt" || fail "creator"
for page in 1 2; do
  pdfinfo -f $page -l $page "$pdf" | grep -q "^Page *$page size: *612 x 792 pts" || fail "page $page is not US Letter"
done

# Every font embedded as a subset ("yes yes" in the emb and sub columns), and
# each of the sans and serif faces among them.
pdffonts "$pdf" >"$tmp/fonts.txt" 2>&1 || fail "pdffonts"
tail -n +3 "$tmp/fonts.txt" >"$tmp/rows.txt"
[ -s "$tmp/rows.txt" ] || fail "no fonts"
if grep -v " yes yes " "$tmp/rows.txt" | grep -q .; then cat "$tmp/fonts.txt" >&2; fail "a font not embedded as a subset"; fi
grep -q "+Geist" "$tmp/rows.txt" || { cat "$tmp/fonts.txt" >&2; fail "no sans face"; }
grep -q "+Newsreader" "$tmp/rows.txt" || { cat "$tmp/fonts.txt" >&2; fail "no serif face"; }

for page in 1 2; do
  pdftotext -layout -f $page -l $page "$pdf" "$tmp/p.txt" 2>"$tmp/p.err" || fail "pdftotext page $page"
  [ -s "$tmp/p.err" ] && { cat "$tmp/p.err" >&2; fail "pdftotext complained on page $page"; }
  grep -q "Varnolt quick start · page $page of 2 .*Powered by Tovik OS" "$tmp/p.txt" || fail "page $page: footer"
  # A character the fonts lack is drawn as "?": page 2 has two of its own (the key and "press ?").
  marks=$(tr -cd '?' <"$tmp/p.txt" | wc -c)
  [ "$marks" -eq $(( (page - 1) * 2 )) ] || { grep -n "?" "$tmp/p.txt" >&2; fail "page $page: a character the fonts lack"; }
done
pdftotext -layout -f 1 -l 1 "$pdf" - | tr -s ' \n' ' ' >"$tmp/1.txt"
pdftotext -layout -f 2 -l 2 "$pdf" - | tr -s ' \n' ' ' >"$tmp/2.txt"
for heading in "Plan takeoff & bid intelligence" "Quick start" "Install" "Sign in" "Send my link" \
  "Drop in the plan set" "Open the overlay" "Read the conflicts" "Price from the schedule"; do
  grep -qF "$heading" "$tmp/1.txt" || fail "page 1 lacks \"$heading\""
done
for heading in "What comes back" "Overlay.pdf" "Schedule.xlsx" "Discrepancies.md" "Summary.pdf" \
  "Walkthrough.mp4" "Where the files go" "Reveal deliverables" "Keyboard" "Close the tour" "Before you bid" \
  "verify all quantities and dimensions against plans before bidding"; do
  grep -qF "$heading" "$tmp/2.txt" || fail "page 2 lacks \"$heading\""
done
# The install step names what ships here: no installer files.
if grep -qE "\.dmg|\.msi" "$tmp/1.txt"; then fail "page 1 names an installer file"; fi

pdftoppm -r 60 -png "$pdf" "$tmp/r" 2>"$tmp/r.err" || fail "pdftoppm"
[ -s "$tmp/r.err" ] && { cat "$tmp/r.err" >&2; fail "pdftoppm complained"; }
[ "$(ls "$tmp"/r-*.png | wc -l)" -eq 2 ] || fail "pdftoppm did not render 2 pages"
if [ -n "${VARNOLT_GUIDE_OUT:-}" ]; then
  mkdir -p "$VARNOLT_GUIDE_OUT" && cp "$pdf" "$tmp"/r-*.png "$VARNOLT_GUIDE_OUT/"
fi
echo "quick-start guide: OK"
