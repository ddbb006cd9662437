# Sourced by the checks of the page's generated documents (POSIX sh): the
# part every one of them passes. Expects $tmp, a scratch folder.
#   generated_pdf GENERATOR BUILT TARGET [ARGS…]  runs the generator twice into
#     $tmp/a.pdf and $tmp/b.pdf (ARGS after the first run's file): both must
#     be byte for byte the same, and BUILT (when there) the same again
#   peer_clean PDF   qpdf --check clean and without warnings, pdfinfo
#     without complaint (its report left in $tmp/info.txt)
fail() { echo "FAIL: $*" >&2; exit 1; }

generated_pdf() {
  _gen=$1 _built=$2 _target=$3
  shift 3
  "$_gen" "$tmp/a.pdf" "$@" || fail "generator failed"
  "$_gen" "$tmp/b.pdf" || fail "generator failed on the second run"
  cmp -s "$tmp/a.pdf" "$tmp/b.pdf" || fail "two runs wrote different bytes"
  [ ! -f "$_built" ] || cmp -s "$tmp/a.pdf" "$_built" || fail "$_built is stale: rebuild $_target"
}

peer_clean() {
  qpdf --check "$1" >"$tmp/qpdf.txt" 2>&1 || { cat "$tmp/qpdf.txt" >&2; fail "qpdf --check"; }
  grep -q "No syntax or stream encoding errors" "$tmp/qpdf.txt" || fail "qpdf did not report a clean file"
  if grep -qi warning "$tmp/qpdf.txt"; then cat "$tmp/qpdf.txt" >&2; fail "qpdf warned"; fi
  pdfinfo "$1" >"$tmp/info.txt" 2>"$tmp/info.err" || fail "pdfinfo"
  if [ -s "$tmp/info.err" ]; then cat "$tmp/info.err" >&2; fail "pdfinfo complained"; fi
}
