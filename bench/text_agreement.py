#!/usr/bin/env python3
"""Text agreement of `varnolt-cli text` with poppler's pdftotext.

For every PDF of the corpus and every page: the multiset of non-white-space
characters of our text runs against that of pdftotext's page text, both in
NFKC form, scored by the Dice coefficient. Prints one row per file and the
total over the corpus (all matched characters over all characters); exits 1
when the total is below --min.

usage: text_agreement.py CLI [CORPUS_DIR] [--min 0.99] [--raw] [--diff]
"""
import argparse
import collections
import pathlib
import subprocess
import sys
import unicodedata


def chars(text):
    """Visible characters: no white space, no control or format characters
    (pdftotext adds bidirectional marks around right-to-left text)."""
    return collections.Counter(c for c in unicodedata.normalize("NFKC", text)
                               if not c.isspace() and unicodedata.category(c) not in ("Cc", "Cf"))


def ours(cli, pdf):
    """Per page index a Counter, or None when the file cannot be read."""
    r = subprocess.run([cli, "text", str(pdf)], capture_output=True, timeout=600)
    if r.returncode != 0:
        return None, r.stderr.decode("utf-8", "replace").strip()
    pages = collections.defaultdict(collections.Counter)
    for line in r.stdout.decode("utf-8", "replace").splitlines():
        f = line.split("\t")
        if len(f) < 9:
            continue
        pages[int(f[0])].update(chars("\t".join(f[1:-7])))
    return pages, ""


def poppler(pdf, raw):
    mode = ["-raw"] if raw else []
    r = subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", *mode, str(pdf), "-"],
                       capture_output=True, timeout=600)
    out = r.stdout.decode("utf-8", "replace")
    # Every page ends with a form feed; none at all means no page was read.
    if r.returncode != 0 or "\f" not in out:
        return None
    texts = out.split("\f")
    return {i: chars(t) for i, t in enumerate(texts)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("corpus", nargs="?",
                    default=str(pathlib.Path(__file__).resolve().parent.parent.parent / "shared" / "corpus"))
    ap.add_argument("--min", type=float, default=0.99)
    ap.add_argument("--raw", action="store_true",
                    help="pdftotext -raw: no joining of words hyphenated at line ends")
    ap.add_argument("--diff", action="store_true",
                    help="list the differing characters of files below 100%%")
    args = ap.parse_args()

    files = sorted(pathlib.Path(args.corpus).rglob("*.pdf"))
    if not files:
        print(f"no PDF files under {args.corpus}", file=sys.stderr)
        return 1
    matched = total = 0
    print(f"{'file':60} {'ours':>8} {'poppler':>8} {'dice':>7}")
    for pdf in files:
        name = str(pdf.relative_to(args.corpus))
        theirs = poppler(pdf, args.raw)
        mine, err = ours(args.cli, pdf)
        if theirs is None:
            note = "pdftotext reads no page" + ("" if mine is None else "; ours reads it")
            print(f"{name:60} {'-':>8} {'-':>8} {'-':>7}  ({note})")
            continue
        if mine is None:
            mine = {}
        a_n = b_n = common = 0
        diffs = []
        for p in sorted(set(theirs) | set(mine)):
            a, b = mine.get(p, collections.Counter()), theirs.get(p, collections.Counter())
            a_n += sum(a.values())
            b_n += sum(b.values())
            common += sum((a & b).values())
            if args.diff and a != b:
                diffs.append(f"    page {p}: only ours {''.join(sorted((a - b).elements()))[:120]!r}"
                             f" only pdftotext {''.join(sorted((b - a).elements()))[:120]!r}")
        if a_n + b_n == 0:
            print(f"{name:60} {0:8} {0:8} {'-':>7}  (no text)" + (f" [{err}]" if err else ""))
            continue
        dice = 2 * common / (a_n + b_n)
        matched += 2 * common
        total += a_n + b_n
        print(f"{name:60} {a_n:8} {b_n:8} {dice:7.2%}" + (f"  [{err}]" if err else ""))
        for d in diffs:
            print(d)
    score = matched / total if total else 0
    print(f"{'total':60} {'':8} {'':8} {score:7.2%}")
    if score < args.min:
        print(f"text agreement {score:.2%} is below {args.min:.0%}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
