#!/usr/bin/env python3
"""Scores the takeoff against the truth lists of the plan sets.

    plan_truth.py --cli BUILD/bin/varnolt-cli [--truth DIR] [--corpus DIR]
                  [--example PDF] [--only STEM] [--json OUT]
                  [--floor FLOOR.json] [--write-floor FLOOR.json] [--half A|B]
                  [--first FIRST.json] [--write-first FIRST.json] [--misses]

Runs `varnolt-cli takeoff` on every set named by a truth list
(engine/takeoff/truth/*.json, format in its README), then prints per set and
overall: sheet numbers right / printed and false, titles right / printed,
scales right / printed and false, in-scope items found / listed, engine items
true / listed, quantities right, false conflicts and false high-severity
conflicts, real disagreements found; beside them each set's first reading
(truth/first_reading.json). --half scores one half of the corpus split by
firm (truth/halves.json). --floor fails (exit 1) when a set's figure falls back below the
stored ones; --write-floor stores the figures of this run.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Figures where more is better, and where less is better; a floor holds both.
GAINS = ["numbers_right", "titles_right", "scales_right", "items_found", "items_true", "qty_right",
         "conflicts_found"]
LOSSES = ["numbers_false", "titles_false", "scales_false", "items_false", "conflicts_false", "conflicts_false_high"]


def norm_number(s):
    return re.sub(r"\s+", "", (s or "").upper())


def norm_title(s):
    s = "".join(c if c.isalnum() else " " for c in (s or "").upper())
    return " ".join(s.split())


def norm_scale(s):
    if s is None:
        return None
    s = s.upper()
    for a, b in (("\u2032", "'"), ("\u2019", "'"), ("\u2033", '"'), ("\u201d", '"'), ("''", '"')):
        s = s.replace(a, b)
    s = re.sub(r"\bNOT\s+TO\s+SCALE\b|\bN\.?\s*T\.?\s*S\b\.?", "NTS", s)
    return re.sub(r"\s+", "", s)


def alternatives(v):
    return v if isinstance(v, list) else [v]


def item_fits(truth, item):
    if truth.get("category") != item.get("category"):
        return False
    if "mark" in truth:
        marks = [truth["mark"]] + truth.get("aliases", [])
        return norm_number(item.get("mark")) in {norm_number(m) for m in marks}
    if "match" in truth:
        said = f"{item.get('description') or ''} {item.get('dimensions') or ''}".upper()
        return any(m.upper() in said for m in alternatives(truth["match"]))
    return False


def specificity(truth):
    """Marks first, then longer matches: REMOVE EXISTING ASPHALT before ASPHALT."""
    return (0 if "mark" in truth else 1, -max((len(m) for m in alternatives(truth.get("match", ""))), default=0))


def conflict_text(c):
    parts = [c.get("kind"), c.get("attribute"), c.get("subject"), c.get("headline"), c.get("why"), c.get("delta")]
    parts += [v.get("display") or v.get("value") for v in c.get("values", [])]
    return " ".join(str(p) for p in parts if p is not None).upper()


def conflict_fits(truth, c):
    """By kind and subject; or, where the list gives the disagreement in words,
    by its keywords: every word of one group in the conflict's text."""
    if "keywords" in truth:
        groups = truth["keywords"]
        if groups and all(isinstance(g, str) for g in groups):
            groups = [groups]  # one group written flat
        text = conflict_text(c)
        return any(all(re.search(r"(?<![A-Z0-9])" + re.escape(w.upper()) + r"(?![A-Z0-9])", text) for w in g)
                   for g in groups)
    return (c.get("kind"), norm_number(c.get("subject"))) == (truth.get("kind"), norm_number(truth.get("subject")))


def score(truth, result):
    f = {k: 0 for k in GAINS + LOSSES}
    f["numbers_printed"] = f["titles_printed"] = f["scales_printed"] = 0
    sheets = {s["page"] + 1: s for s in result.get("sheets", [])}
    misses = []
    for t in truth.get("sheets", []):
        s = sheets.get(t["page"], {})
        # A sheet that prints its number and title only as outlines or in an
        # image counts neither way: reading nothing is no miss, reading its
        # value no gain; reading anything else is still false.
        counted = not t.get("optional")
        num, want = norm_number(s.get("number")), norm_number(t.get("number"))
        if want and counted:
            f["numbers_printed"] += 1
            f["numbers_right"] += num == want
        if num and num != want:
            f["numbers_false"] += 1
        if num != want and (counted or num):
            misses.append(f"p{t['page']} number {s.get('number')!r} (printed {t.get('number')!r})")
        # A list may hold "" beside the printed forms: reading no title is right too.
        titles = [norm_title(x) for x in alternatives(t.get("title") or "")]
        got_title = norm_title(s.get("title"))
        if any(titles) and counted:
            f["titles_printed"] += 1
            f["titles_right"] += got_title in titles
        if got_title and got_title not in titles:
            f["titles_false"] += 1
        if got_title not in titles and (counted or got_title):
            misses.append(f"p{t['page']} title {s.get('title')!r} (printed {alternatives(t.get('title'))[0]!r})")
        scales = [norm_scale(x) for x in alternatives(t.get("scale")) if x is not None]
        got = norm_scale(s.get("scale"))
        if scales and counted:
            f["scales_printed"] += 1
            f["scales_right"] += got in scales
        if got is not None and got not in scales:
            f["scales_false"] += 1
        if ((scales and got not in scales) or (not scales and got is not None)) and (counted or got is not None):
            misses.append(f"p{t['page']} scale {s.get('scale')!r} (printed {t.get('scale')!r})")

    items = [i for i in result.get("items", [])]
    wanted = [t for t in truth.get("items", [])]
    f["items_listed"] = sum(1 for t in wanted if not t.get("optional"))
    f["items_engine"] = len(items)
    taken = [False] * len(wanted)
    order = sorted(range(len(wanted)), key=lambda k: specificity(wanted[k]))
    for item in items:
        hit = next((k for k in order if not taken[k] and item_fits(wanted[k], item)), None)
        if hit is None:
            f["items_false"] += 1
            dup = any(item_fits(t, item) for t in wanted)
            misses.append(("duplicate" if dup else "false") + f" item {item.get('category')} "
                          f"{item.get('mark') or item.get('description')!r} {item.get('quantity')} {item.get('unit')}")
            continue
        taken[hit] = True
        t = wanted[hit]
        f["items_true"] += 1
        if not t.get("optional"):
            f["items_found"] += 1
        if "quantity" in t and item.get("quantityKnown") and abs(float(item.get("quantity", 0)) - float(t["quantity"])) < 1e-6 \
                and (t.get("unit") or item.get("unit")) == item.get("unit"):
            f["qty_right"] += 1
    for k, t in enumerate(wanted):
        if not taken[k] and not t.get("optional"):
            misses.append(f"missed item {t.get('category')} {t.get('mark') or t.get('match')!r} {t.get('quantity')}")
    f["qty_listed"] = sum(1 for t in wanted if "quantity" in t and not t.get("optional"))

    real = truth.get("conflicts", [])
    f["conflicts_listed"] = len(real)
    found = [False] * len(real)
    for c in result.get("conflicts", []):
        hits = [k for k, t in enumerate(real) if conflict_fits(t, c)]
        for k in hits:
            found[k] = True
        if hits:
            continue
        f["conflicts_false"] += 1
        if c.get("severity") == "high":
            f["conflicts_false_high"] += 1
        misses.append(f"false conflict {c.get('severity')} {c.get('kind')} {c.get('subject')!r}: {c.get('headline')}")
    f["conflicts_found"] = sum(found)
    for k, t in enumerate(real):
        if not found[k]:
            misses.append(f"missed conflict {t.get('kind') or ''} {t.get('subject') or t.get('what', '')[:90]!r}")
    return f, misses


def run_takeoff(cli, pdf, out):
    proc = subprocess.run([cli, "takeoff", pdf, "--out", out], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=600)
    if proc.returncode != 0:
        raise RuntimeError(f"takeoff of {pdf} failed: {proc.stderr.strip()}")
    with open(os.path.join(out, "result.json"), encoding="utf-8") as fh:
        return json.load(fh)


def pdf_of(truth, args):
    name = truth["file"]
    if name.startswith("example:"):
        return args.example
    return os.path.join(args.corpus, name)


def pct(a, b):
    return f"{100.0 * a / b:.0f} %" if b else "-"


def cells(f):
    return [f"{f['numbers_right']}/{f['numbers_printed']}", str(f["numbers_false"]),
            f"{f['titles_right']}/{f['titles_printed']}", str(f["titles_false"]),
            f"{f['scales_right']}/{f['scales_printed']}", str(f["scales_false"]),
            f"{f['items_found']}/{f['items_listed']}", f"{f['items_true']}/{f['items_engine']}",
            f"{f['qty_right']}/{f['qty_listed']}",
            f"{f.get('conflicts_found', 0)}/{f.get('conflicts_listed', 0)}",
            f"{f['conflicts_false']} ({f['conflicts_false_high']})"]


def table(rows, first=None):
    """One row per set; with a first reading, each cell reads "now (first)"
    where the two differ."""
    head = ["set", "numbers", "false", "titles", "false", "scales", "false", "items found", "items true",
            "qty right", "conflicts found", "false conflicts (high)"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for name, f in rows:
        now = cells(f)
        if first is not None and name in first:
            was = cells({**{k: 0 for k in f}, **first[name]})
            now = [n if n == w else f"{n} ({w})" for n, w in zip(now, was)]
        elif first is not None:
            now = [n + " (new)" for n in now]
        lines.append("| " + " | ".join([name] + now) + " |")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build-release", "bin", "varnolt-cli"))
    ap.add_argument("--truth", default=os.path.join(ROOT, "engine", "takeoff", "truth"))
    ap.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "corpus"))
    ap.add_argument("--example", default=os.path.join(ROOT, "web", "public", "example", "Bramholt-LotF.pdf"))
    ap.add_argument("--only", action="append", help="score only this set (stem); repeatable")
    ap.add_argument("--half", choices=["A", "B"], help="score only this half of the corpus (truth/halves.json)")
    ap.add_argument("--misses", action="store_true", help="list every miss and false reading")
    ap.add_argument("--json", help="write the figures here")
    ap.add_argument("--floor", help="fail when a figure falls back below this file's")
    ap.add_argument("--write-floor", help="store this run's figures as the floor")
    ap.add_argument("--first", default=os.path.join(ROOT, "engine", "takeoff", "truth", "first_reading.json"),
                    help="each set's first reading, shown beside this run's figures ('' for none)")
    ap.add_argument("--write-first", help="store this run's figures as the sets' first reading (only sets not in it)")
    ap.add_argument("-j", "--jobs", type=int, default=max(1, min(4, os.cpu_count() or 1)))
    args = ap.parse_args()

    half = None
    if args.half:
        with open(os.path.join(args.truth, "halves.json"), encoding="utf-8") as fh:
            half = set(json.load(fh)[args.half])
    truths = {}
    for name in sorted(os.listdir(args.truth)):
        if not name.endswith(".json") or name in ("floor.json", "first_reading.json", "halves.json"):
            continue
        stem = name[:-5]
        if (args.only and stem not in args.only) or (half is not None and stem not in half):
            continue
        with open(os.path.join(args.truth, name), encoding="utf-8") as fh:
            truths[stem] = json.load(fh)
    if not truths:
        sys.exit("plan_truth: no truth lists found")

    with tempfile.TemporaryDirectory() as scratch:
        def one(stem):
            pdf = pdf_of(truths[stem], args)
            if not os.path.exists(pdf):
                raise RuntimeError(f"{pdf} is missing")
            return run_takeoff(args.cli, pdf, os.path.join(scratch, stem))
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = dict(zip(truths, pool.map(one, truths)))

    rows, total = [], None
    for stem, truth in truths.items():
        f, misses = score(truth, results[stem])
        rows.append((stem, f))
        if args.misses and misses:
            print(f"## {stem}")
            for m in misses:
                print(f"- {m}")
        if truth["file"].startswith("example:"):
            continue  # the example is reported, not added into the corpus figures
        total = dict(f) if total is None else {k: total[k] + f[k] for k in f}
    whole = "corpus" if half is None else f"half {args.half}"
    rows.append((whole, total))
    first = None
    if args.first and os.path.exists(args.first):
        with open(args.first, encoding="utf-8") as fh:
            first = json.load(fh)
        if half is not None:
            kept = [f for n, f in first.items() if n in truths and n != "bramholt-example"]
            first[whole] = {k: sum(f.get(k, 0) for f in kept) for k in total}
    print(table(rows, first))
    print()
    print(f"corpus: sheet numbers {pct(total['numbers_right'], total['numbers_printed'])} of those printed, "
          f"{total['numbers_false']} false; titles {pct(total['titles_right'], total['titles_printed'])}; "
          f"scales {pct(total['scales_right'], total['scales_printed'])}; items found "
          f"{pct(total['items_found'], total['items_listed'])}, true {pct(total['items_true'], total['items_engine'])}; "
          f"real disagreements found {pct(total['conflicts_found'], total['conflicts_listed'])}; "
          f"false high-severity conflicts {total['conflicts_false_high']}")

    figures = {name: f for name, f in rows}
    if args.json:
        with open(args.json, "w", encoding="utf-8") as fh:
            json.dump(figures, fh, indent=1, sort_keys=True)
    if args.write_floor:
        keep = {name: {k: f[k] for k in GAINS + LOSSES} for name, f in rows}
        with open(args.write_floor, "w", encoding="utf-8") as fh:
            json.dump(keep, fh, indent=1, sort_keys=True)
            fh.write("\n")
    if args.write_first:
        stored = {}
        if os.path.exists(args.write_first):
            with open(args.write_first, encoding="utf-8") as fh:
                stored = json.load(fh)
        for name, f in rows:
            if name != "corpus" and name not in stored:
                stored[name] = f
        stored["corpus"] = {k: sum(v[k] for n, v in stored.items() if n != "corpus" and n != "bramholt-example"
                                   and k in v) for k in total}
        with open(args.write_first, "w", encoding="utf-8") as fh:
            json.dump(stored, fh, indent=1, sort_keys=True)
            fh.write("\n")
    if args.floor:
        with open(args.floor, encoding="utf-8") as fh:
            floor = json.load(fh)
        worse = []
        for name, f in rows:
            for k, v in floor.get(name, {}).items():
                if (k in GAINS and f[k] < v) or (k in LOSSES and f[k] > v):
                    worse.append(f"{name}: {k} is {f[k]}, was {v}")
        if worse:
            print("plan_truth: figures fell back:\n  " + "\n  ".join(worse), file=sys.stderr)
            return 1
        print("plan_truth: no figure fell back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
