#!/usr/bin/env bash
# varnolt-cli info on every corpus PDF: the page count pdfinfo reports, or —
# where pdfinfo cannot read the file — exit 1 with one of the reader's
# user-facing messages. Any other exit (a crash, an abort) fails.
# usage: info_matches_pdfinfo.sh CLI CORPUS_DIR
set -u
cli=$1 corpus=$2
messages='^(This file is not a PDF\.|This PDF is damaged and cannot be read\.|This PDF is protected by a password and cannot be read\.|This PDF holds more data than can be read safely\.)$'
# Files where the reader knowingly does better than pdfinfo (see the document
# corpus test): a lost page tree recovered, a page count taken from the pages
# that exist rather than from the linearisation hint.
declare -A expected=([broken-xref-pages-tree-missing_pdfjs.pdf]=1 [broken-xref-unreadable-metadata-4p_samplefiles.pdf]=3)
failed=0 files=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  name=$(basename "$f")
  want=${expected[$name]:-$(pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p')}
  out=$("$cli" info "$f" 2>/tmp/info_err.$$); rc=$?
  err=$(cat /tmp/info_err.$$)
  if [[ -n $want ]]; then
    got=$(sed -n 's/^{"pages": \([0-9]*\),.*/\1/p' <<<"$out")
    if [[ $rc -ne 0 || $got != "$want" ]]; then
      echo "FAIL $name: pdfinfo says $want pages, varnolt-cli gave rc=$rc pages='$got' $err"; failed=$((failed + 1))
    fi
  elif [[ $rc -ne 1 ]] || ! grep -qE "$messages" <<<"$err"; then
    echo "FAIL $name: pdfinfo cannot read it; varnolt-cli gave rc=$rc '$err'"; failed=$((failed + 1))
  fi
done < <(find "$corpus" -name '*.pdf' -print0 | sort -z)
rm -f /tmp/info_err.$$
echo "$((files - failed)) passed, $failed failed"
[[ $files -gt 0 && $failed -eq 0 ]]
