"""The built `varnolt-cli takeoff` on crafted hostile files (a few of
bench/hostile_files.py's, smaller where that bounds them the same):
python3 hostile_files_test.py VARNOLT_CLI.

Each run must end by itself within 30 s and 1 GB of peak memory, either
with a result whose note names what was not read, or with exit 1 or 2 and
the reader's message on its last line of errors; never by a signal (an
exception the program could not catch ends it with SIGABRT)."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import hostile_files as h  # noqa: E402

LIMIT_S = 30
LIMIT_KB = 1024 * 1024
TOO_BIG = "Page 1 was not read: its drawing needs more memory than one sheet may use"
TOO_MANY = "Page 1 was not read: its drawing holds more operations than one sheet may"

# Past what a page may hold (128 MB), and quick to write.
BOMB_MB = 200

# (file, writer, how the run ends: the note of its result, or its message)
CASES = [
    ("flate-bomb.pdf", h.flate_bomb(BOMB_MB), ("note", TOO_BIG)),
    ("lzw-bomb.pdf", h.lzw_bomb(BOMB_MB), ("note", TOO_BIG)),
    ("run-length-bomb.pdf", h.run_length_bomb(BOMB_MB), ("note", TOO_BIG)),
    ("array-10m.pdf", h.huge_array, ("note", TOO_BIG)),
    ("nested-forms.pdf", h.nested_forms, ("note", TOO_MANY)),
    ("page-tree-loop.pdf", h.page_tree_loop, ("message", "This PDF is damaged and cannot be read.")),
]


def run(cmd, stdout, stderr):
    """Runs cmd to its end or the time bound; (wait status, seconds, peak KB)."""
    start = time.monotonic()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, stderr, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)])
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        seconds = time.monotonic() - start
        if done:
            return status, seconds, usage.ru_maxrss
        if seconds > LIMIT_S:
            os.kill(pid, signal.SIGKILL)
            _, status, usage = os.wait4(pid, 0)
            return None, seconds, usage.ru_maxrss
        time.sleep(0.02)


def last_line(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    return lines[-1] if lines else ""


def write_files(work):
    for name, write, _ in CASES:
        write(os.path.join(work, name))


def check(cli, work, name, expected):
    path = os.path.join(work, name)
    out = os.path.join(work, name + ".out")
    status, seconds, kb = run([cli, "takeoff", path, "--out", out], path + ".stdout", path + ".stderr")
    ended = f"{name}: {seconds:.1f} s, {kb // 1024} MB"
    if status is None:
        return f"{ended}, still running after {LIMIT_S} s"
    if os.WIFSIGNALED(status):
        return f"{ended}, ended by {signal.Signals(os.WTERMSIG(status)).name}"
    code = os.WEXITSTATUS(status)
    if kb > LIMIT_KB:
        return f"{ended}, past 1 GB"
    kind, text = expected
    if kind == "note":
        if code != 0:
            return f"{ended}, exit {code} ({last_line(path + '.stderr')}) where a result was due"
        with open(os.path.join(out, "result.json"), encoding="utf-8") as f:
            notes = json.load(f)["notes"]
        if not any(n.startswith(text) for n in notes):
            return f"{ended}, no note '{text}' among {notes}"
    elif code not in (1, 2) or last_line(path + ".stderr") != text:
        return f"{ended}, exit {code} with '{last_line(path + '.stderr')}' where exit 1 or 2 with '{text}' was due"
    print(f"{ended}, {kind}: {text}")
    return None


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--write":
        return write_files(sys.argv[2])
    if len(sys.argv) != 2:
        sys.exit("usage: hostile_files_test.py VARNOLT_CLI")
    with tempfile.TemporaryDirectory(prefix="varnolt-hostile-") as work:
        # Written by another process: a child's peak memory counts from this
        # one's (the program is started by vfork), which stays small so.
        subprocess.run([sys.executable, __file__, "--write", work], check=True)
        faults = [f for f in (check(sys.argv[1], work, name, expected) for name, _, expected in CASES) if f]
    for f in faults:
        print("FAILED:", f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
