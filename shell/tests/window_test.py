#!/usr/bin/env python3
"""Drives the desktop shell under a virtual display of its own.

A temporary HOME (Documents, ~/.ssh, runtime folder), a stand-in hosted
origin on 127.0.0.1 that serves a test page built from web/tests/shell/page,
a second port of the same host, and a stub default handler that records the
links the shell hands to the system. The page drives the bridge from inside
the window and posts what it saw; this script checks that and the files on
disk, the window, the hand-over of a second start and the scheme
registration.

Then the same again with the project's own server and the real page behind
a counting proxy: the window shows the page, and a second start with a
sign-in link of the program's scheme signs the user in with exactly one
verification of the link. The signed-in user then runs the example plan set
(N, and its path typed into the file chooser); the five files land in
Documents/Varnolt/<plan set>/v1 byte for byte as the page stored them, which
this script reads from the web view's IndexedDB files on disk. The same file
run again is the set's version 2: its files land in v2 beside v1, and nothing
of v1 changes. What the window shows then is read through a probe script
that the proxy puts into the page (window_probe.js): the inspector names v2's
folder and its "Reveal deliverables" hands that folder to the system; "Walk
it" opens the walk, which draws the site (checked on the screen's pixels),
and "Save the walk" starts its first cut; closing the walk then offers no
file. With VARNOLT_WALK_CUTS=1 in the environment both cuts are recorded
whole instead (half an hour on a loaded machine: `VARNOLT_WALK_CUTS=1 ctest
-R shell_window --timeout 5400`), saved into Documents and read by ffprobe.

usage: window_test.py SHELL_BINARY WEB_DIR OUT_DIR SERVER_BINARY
"""
import glob
import hashlib
import queue
import socket
import sqlite3
import http.client
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SHELL, WEB, OUT, SERVER = sys.argv[1:5]
DELIVERABLES = ["Overlay.pdf", "Schedule.xlsx", "Discrepancies.md", "Summary.pdf", "Walkthrough.mp4"]
PLAN_SET = "Bramholt Lot F: Civil/Site"
FOLDER = "Bramholt Lot F Civil Site"
LINK_QUERY = "t=tok|en%7C42&account=acct|7"
# The example set under the name the page's "Open Bramholt Lot F" gives it,
# and the folder its run is written to.
EXAMPLE_FILE = "Bramholt Lot F.pdf"
EXAMPLE_FOLDER = "Bramholt Lot F"
# A whole takeoff, workbook, walkthrough and summary in the web view (about a
# minute here), with room for a slow machine; the test runs two.
RUN_SECONDS = 480
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(predicate, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


# --- a temporary user --------------------------------------------------------
tmp = tempfile.mkdtemp(prefix="varnolt-window-")
home = os.path.join(tmp, "home")
docs = os.path.join(home, "Documents")
runtime = os.path.join(tmp, "run")
opened_log = os.path.join(tmp, "opened.txt")
for d in (docs, os.path.join(home, ".ssh"), os.path.join(home, ".config"), os.path.join(home, ".local/share/applications")):
    os.makedirs(d)
os.makedirs(runtime, mode=0o700)
# A link inside the deliverables folder that points at ~/.ssh.
os.makedirs(os.path.join(docs, "Varnolt"))
os.symlink(os.path.join(home, ".ssh"), os.path.join(docs, "Varnolt", "keys"))
with open(os.path.join(home, ".ssh/id_ed25519"), "w") as f:
    f.write("-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n")
with open(os.path.join(home, ".config/user-dirs.dirs"), "w") as f:
    f.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
# The stub default handler for web, mail and folder links.
stub = os.path.join(tmp, "stub-open")
with open(stub, "w") as f:
    f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$VARNOLT_TEST_OPENED"\n')
os.chmod(stub, 0o755)
with open(os.path.join(home, ".local/share/applications/stub-open.desktop"), "w") as f:
    f.write("[Desktop Entry]\nType=Application\nName=Stub\nExec=%s %%u\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;\n" % stub)
with open(os.path.join(home, ".config/mimeapps.list"), "w") as f:
    f.write("[Default Applications]\n" + "".join(
        "%s=stub-open.desktop\n" % m for m in
        ("x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto", "inode/directory")))

fixtures = {name: os.urandom(size) for name, size in zip(DELIVERABLES, (300_000, 40_000, 3_000, 90_000, 1_200_000))}
fixtures["Discrepancies.md"] = "# Discrepancies\n\nC-01 — elevation 101.50′ vs 101.25′\n".encode() + bytes(range(256))

# --- the stand-in hosted origin and a second port -----------------------------
reports, verifies, uploads = [], [], {}
page_dir = os.path.join(tmp, "page")


class Hosted(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, code, body=b"", ctype="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        if path in ("/", "/welcome"):
            with open(os.path.join(page_dir, "index.html"), "rb") as f:
                return self.send(200, f.read(), "text/html")
        if path == "/test-config.json":
            cfg = {"home": home, "planSet": PLAN_SET, "files": DELIVERABLES, "otherOrigin": other_origin}
            return self.send(200, json.dumps(cfg).encode(), "application/json")
        if path.startswith("/fixtures/"):
            return self.send(200, fixtures[path[len("/fixtures/"):]], "application/octet-stream")
        if path.startswith("/assets/"):
            with open(os.path.join(page_dir, path.lstrip("/")), "rb") as f:
                return self.send(200, f.read(), "text/javascript")
        self.send(404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"] or 0))
        if self.path == "/api/report":
            reports.append(json.loads(body))
        elif self.path == "/api/progress":
            print("page:", body.decode(), flush=True)
        elif self.path == "/api/verify":
            verifies.append(body.decode())
        elif self.path.startswith("/api/upload/"):
            uploads[self.path[len("/api/upload/"):]] = body
        self.send(200, b"{}", "application/json")


class Other(Hosted):
    def do_GET(self):
        if self.path == "/frame.html":
            with open(os.path.join(WEB, "tests/shell/page/frame.html"), "rb") as f:
                return self.send(200, f.read(), "text/html")
        self.send(200, b"<p>other port</p>", "text/html")


servers = [http.server.ThreadingHTTPServer(("127.0.0.1", 0), h) for h in (Hosted, Other)]
for s in servers:
    threading.Thread(target=s.serve_forever, daemon=True).start()
origin = "http://127.0.0.1:%d" % servers[0].server_address[1]
other_origin = "http://127.0.0.1:%d" % servers[1].server_address[1]

env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
           XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
           XDG_RUNTIME_DIR=runtime, VARNOLT_HOSTED_ORIGIN=origin, VARNOLT_TEST_OPENED=opened_log,
           VITE_HOSTED_APP_ORIGIN=origin, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(tmp, "no-bus"),
           GTK_USE_PORTAL="0", NO_AT_BRIDGE="1", GIO_USE_VFS="local", WEBKIT_DISABLE_DMABUF_RENDERER="1",
           WEBKIT_DISABLE_COMPOSITING_MODE="1", LIBGL_ALWAYS_SOFTWARE="1")
env.pop("XDG_DATA_DIRS", None)
subprocess.run(["node", os.path.join(WEB, "tests/shell/buildPage.mjs"), page_dir], cwd=WEB, env=env, check=True)

# --- the virtual display -------------------------------------------------------
read_fd, write_fd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                        pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
display = ":" + os.read(read_fd, 16).decode().strip()
env["DISPLAY"] = display
os.makedirs(OUT, exist_ok=True)
shell_log = open(os.path.join(OUT, "shell.log"), "w")
first = None


def start_shell(*args, **settings):
    """Starts the shell in a session of its own, with these arguments and settings."""
    return subprocess.Popen([SHELL, *args], env=dict(env, **settings), stdout=shell_log, stderr=subprocess.STDOUT,
                            start_new_session=True)


def stop_processes(procs):
    for proc in procs:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(10)


def stop(proc):
    """Ends a shell started in a session of its own (its web processes with it)."""
    if proc and proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(10)


def screenshot(name):
    subprocess.run(["import", "-display", display, "-window", "root", os.path.join(OUT, name)], env=env)


def tool(*args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True).stdout


def press_save_when_the_dialog_opens(seconds=60, step=0.1):
    """Takes the save dialog's suggestion (its name, in Documents) once it opens; whether it did."""
    dialog = wait_for(lambda: tool("xdotool", "search", "--onlyvisible", "--name", "^Save a copy$").split(), seconds, step)
    if dialog:
        time.sleep(0.5)  # let the dialog settle before the key arrives
        tool("xdotool", "windowfocus", dialog[0])
        tool("xdotool", "key", "--clearmodifiers", "Return")
    return bool(dialog)


def video_stream(path):
    """The first video stream of a file as ffprobe reads it, its frames counted
    and its key frames listed ({} when ffprobe reads none)."""
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-count_frames", "-show_streams", "-of", "json",
                          path], capture_output=True, text=True).stdout
    stream = (json.loads(out or "{}").get("streams") or [{}])[0]
    if stream:
        flags = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "packet=flags",
                                "-of", "csv=p=0", path], capture_output=True, text=True).stdout.split()
        stream["key_frames"] = [i for i, f in enumerate(flags) if f.startswith("K")]
    return stream


def top_level_boxes(path):
    """The types of an MP4 file's top-level boxes, in order."""
    data = open(path, "rb").read()
    types, at = [], 0
    while at + 8 <= len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        types.append(data[at + 4:at + 8].decode("latin1"))
        if size == 1:
            size = int.from_bytes(data[at + 8:at + 16], "big")
        if size < 8:
            break
        at += size
    return types


def window_pixels(win, box):
    """The RGB pixels of a box of the window (in its own coordinates) as the
    screen shows them: a list of (r, g, b)."""
    info = tool("xwininfo", "-id", win)
    at = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
    left, top = int(at["Absolute upper-left X"]), int(at["Absolute upper-left Y"])
    grab = os.path.join(tmp, "grab.ppm")
    subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", grab], env=env, check=True)
    data = open(grab, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, depth; one white space byte before the pixels
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, pixels = int(fields[1]), data[at + 1:]
    x0, y0 = left + int(box["x"]), top + int(box["y"])
    rows = range(y0, y0 + int(box["h"]))
    return [tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for y in rows for x in range(x0, x0 + int(box["w"]))]


class Probe:
    """The test's end of window_probe.js, which the proxy puts into the page: a
    question waits here until the page fetches it, and its answer comes back."""
    PATH = "/__window-probe"
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_probe.js")
    TAG = b'<script src="/__window-probe.js"></script>'

    def __init__(self):
        self.questions = queue.Queue()
        self.answers = {}
        self.answered = threading.Condition()
        self.asked = 0

    def ask(self, op, seconds=30, **args):
        """The page's answer to one question, or None when it gave none in time."""
        with self.answered:
            self.asked += 1
            qid = self.asked
        self.questions.put(dict(args, op=op, id=qid))
        with self.answered:
            self.answered.wait_for(lambda: qid in self.answers, seconds)
            answer = self.answers.pop(qid, None)
        if answer and not answer.get("ok"):
            print("the probe failed on %s: %s" % (op, answer.get("error")), flush=True)
        return answer.get("value") if answer and answer.get("ok") else None

    def find(self, selector, text=None, scroll=False):
        """The shown elements that match, with their texts and boxes in the page."""
        args = {"selector": selector, "scroll": scroll}
        if text is not None:
            args["text"] = text
        return [e for e in self.ask("query", **args) or [] if e["w"] > 0 and e["h"] > 0]

    def serve(self, handler):
        """Answers the probe's own requests on the proxy; False for any other path."""
        if handler.path == "/__window-probe.js":
            handler.reply(200, open(Probe.SCRIPT, "rb").read(), "text/javascript")
        elif handler.path == Probe.PATH + "/next":
            try:
                question = self.questions.get(timeout=1)
            except queue.Empty:
                question = None
            try:
                handler.reply(200, json.dumps(question).encode(), "application/json") if question else handler.reply(204)
            except (BrokenPipeError, ConnectionResetError):  # a page that went away: the next one gets it
                if question:
                    self.questions.put(question)
        elif handler.path == Probe.PATH + "/answer":
            answer = json.loads(handler.body)
            with self.answered:
                self.answers[answer["id"]] = answer
                self.answered.notify_all()
            handler.reply(204)
        else:
            return False
        return True


class Counting(http.server.BaseHTTPRequestHandler):
    """Forwards every request to the project's server and counts the link
    verifications; puts the probe's script into every page it serves."""
    upstream = None
    verifies = []
    paths = []
    probe = Probe()

    def log_message(self, *args):
        pass

    def reply(self, status, data=b"", ctype="text/plain"):
        self.send_response(status)
        if status != 204:
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def forward(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        self.body = body
        if Counting.probe.serve(self):
            return
        Counting.paths.append(self.path)
        if self.command == "POST" and self.path.startswith("/auth/v1/verify"):
            Counting.verifies.append(body)
        conn = http.client.HTTPConnection("127.0.0.1", Counting.upstream, timeout=30)
        # (uncompressed, so that the probe's script can go into the page)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection", "accept-encoding")}
        conn.request(self.command, self.path, body, headers)
        res = conn.getresponse()
        data = res.read()
        if (res.getheader("Content-Type") or "").startswith("text/html"):
            data = data.replace(b"</head>", Probe.TAG + b"</head>", 1)
        self.send_response(res.status)
        for k, v in res.getheaders():
            if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PUT = do_DELETE = do_OPTIONS = forward


def stored_in_the_web_view():
    """The window's local store as WebKit keeps it on disk: each stored blob's
    SHA-256 and every value of the plan-set store, from a copy of the
    database that holds the stores "sets" and "files"."""
    for path in glob.glob(os.path.join(home, ".local/share/**/IndexedDB.sqlite3"), recursive=True):
        copy = os.path.join(tmp, "store-copy")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(os.path.dirname(path), copy)
        db = sqlite3.connect(os.path.join(copy, "IndexedDB.sqlite3"))
        try:
            stores = dict(db.execute("SELECT name, id FROM ObjectStoreInfo"))
            if "sets" not in stores or "files" not in stores:
                continue
            values = [bytes(v) for (v,) in db.execute("SELECT value FROM Records WHERE objectStoreID = ?", (stores["sets"],))]
            blobs = {}
            for (name,) in db.execute("SELECT fileName FROM BlobFiles"):
                with open(os.path.join(copy, name), "rb") as f:
                    blobs[hashlib.sha256(f.read()).hexdigest()] = name
            return {"sets": values, "blobs": blobs}
        except sqlite3.Error:
            continue
        finally:
            db.close()
    return None


def pick_in_the_file_chooser(path, seconds=30):
    """Answers the web view's file chooser by typing the path into its location entry."""
    dialog = wait_for(lambda: tool("xdotool", "search", "--onlyvisible", "--name", "^Select File$").split(), seconds)
    if not dialog:
        return False
    time.sleep(0.5)
    tool("xdotool", "windowfocus", "--sync", dialog[0])
    tool("xdotool", "key", "--clearmodifiers", "ctrl+l")
    tool("xdotool", "type", "--delay", "10", path)
    time.sleep(0.3)
    tool("xdotool", "key", "--clearmodifiers", "Return")
    return True


def web_process_running(shell):
    """Whether a web process of the shell (in its session) is still there."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                stat = f.read()
        except OSError:
            continue
        name, rest = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:].split()
        if name.startswith("WebKitWebProces") and int(rest[3]) == shell.pid:  # rest[3]: the session
            return True
    return False


def folder_digests(folder):
    """Each deliverable's SHA-256 in a version folder (None for a missing file)."""
    digests = {}
    for name in DELIVERABLES:
        path = os.path.join(folder, name)
        digests[name] = hashlib.sha256(open(path, "rb").read()).hexdigest() if os.path.isfile(path) else None
    return digests


def run_in_the_window(shell, example, n, label):
    """Runs the file in the signed-in window (N, then the file chooser) and waits until the
    plan-set record lists version n's folder. Answers the store then, or {} when it never did."""
    win = tool("xdotool", "search", "--onlyvisible", "--name", "^Varnolt$").split()
    if not win:
        check(False, "the window is there to run the example in")
        return {}
    tool("xdotool", "windowfocus", "--sync", win[0])
    tool("xdotool", "key", "--clearmodifiers", "n")
    if n == 1:
        check(pick_in_the_file_chooser(example), "N opens the file chooser")
    elif not pick_in_the_file_chooser(example, 15):
        # Known: in the web view a second N after a chooser has closed opens
        # none; the header's "New plan set" (at its place in the 1440-wide
        # window) is the other way a user has.
        print("N opened no file chooser the second time", flush=True)
        tool("xdotool", "mousemove", "--window", win[0], "1093", "25", "click", "1")
        check(pick_in_the_file_chooser(example), "New plan set opens the file chooser again")
    started = time.monotonic()
    time.sleep(8)
    screenshot("%s-running.png" % label)
    folder = os.path.join(docs, "Varnolt", EXAMPLE_FOLDER, "v%d" % n)

    def recorded():  # the plan-set record is written last, after the folder
        if not web_process_running(shell):
            return {"ended": True}  # a page whose process ended never finishes its run
        if not all(os.path.isfile(os.path.join(folder, f)) for f in DELIVERABLES):
            return None
        store = stored_in_the_web_view()
        return store if store and store["sets"] and folder.encode() in store["sets"][0] else None

    store = wait_for(recorded, RUN_SECONDS, 2) or {}
    print("the run of v%d in the window took %.0f s" % (n, time.monotonic() - started), flush=True)
    time.sleep(1)
    screenshot("%s-done.png" % label)
    check(not store.get("ended"), "the window's web process stayed up through the run (see shell.log)")
    check("sets" in store, "the run wrote the five files into %s and stored its version" % folder)
    if "sets" not in store:
        return {}
    check(len(store["sets"]) == 1, "the store holds one plan set")
    for name, digest in folder_digests(folder).items():
        check(digest in store["blobs"] and digest.encode() in store["sets"][0],
              "%s in v%d's folder is the stored blob and its record" % (name, n))
    return store


def run_the_example(shell, example):
    """Runs the example set in the signed-in window and checks the folder against the store;
    then runs the same file again, which is the set's version 2, beside version 1."""
    store = run_in_the_window(shell, example, 1, "run")
    if not store:
        return
    folder = os.path.join(docs, "Varnolt", EXAMPLE_FOLDER, "v1")
    pages = tool("qpdf", "--show-npages", os.path.join(folder, "Overlay.pdf")).strip()
    check(pages == "15", "Overlay.pdf has the index page and the fourteen sheets (%s)" % pages)
    codec = video_stream(os.path.join(folder, "Walkthrough.mp4")).get("codec_name")
    check(codec == "h264", "Walkthrough.mp4 is H.264 video (%s)" % codec)

    v1 = folder_digests(folder)
    store = run_in_the_window(shell, example, 2, "run-again")
    if not store:
        return
    check(folder.encode() in store["sets"][0], "the one plan set still records version 1's folder")
    check(sorted(os.listdir(os.path.dirname(folder))) == ["v1", "v2"],
          "v2 sits beside v1 in %s" % os.path.dirname(folder))
    check(folder_digests(folder) == v1, "nothing of v1's folder changed")
    check(not os.path.exists(os.path.join(docs, "Varnolt", EXAMPLE_FOLDER + " (2)")),
          "no second plan-set folder was made")


def finished_file(path, seconds):
    """Whether a file appeared and its size then held for a second, within that time."""
    last = [-1]

    def settled():
        size = os.path.getsize(path) if os.path.isfile(path) else -1
        done, last[0] = size > 0 and size == last[0], size
        return done
    return wait_for(settled, seconds, 1)


def press(win, probe, what, selector, text=None, scroll=False):
    """Clicks the one shown element that matches; whether there was one."""
    found = probe.find(selector, text, scroll)
    check(len(found) == 1, "%s is shown (%d found)" % (what, len(found)))
    if len(found) == 1:
        click(win, found[0])
    return len(found) == 1


def click(win, element):
    """A real click in the middle of an element the probe found (the web view fills the window)."""
    x, y = int(element["x"] + element["w"] / 2), int(element["y"] + element["h"] / 2)
    tool("xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1")


def lines_of(path):
    return open(path).read().split("\n")[:-1] if os.path.exists(path) else []


def start_file_manager():
    """A session bus of the test's own (no services to start) with the stand-in
    file manager on it: (its address, the file of the items it was asked to
    show, the processes), or None when either did not start."""
    config = os.path.join(tmp, "bus.conf")
    with open(config, "w") as f:
        f.write('<busconfig><type>session</type><listen>unix:path=%s</listen><auth>EXTERNAL</auth>'
                '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>'
                % os.path.join(tmp, "bus"))
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    shown = os.path.join(tmp, "shown.txt")
    stub = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "file_manager_stub.py"),
                             shown], env=dict(env, DBUS_SESSION_BUS_ADDRESS=address), stdout=subprocess.PIPE, text=True)
    ready = address and stub.stdout.readline().strip() == "ready"
    check(bool(ready), "a stand-in file manager runs on a session bus of the test's own")
    return (address, shown, [stub, bus]) if ready else None


def handed_paths(uris):
    return [urllib.parse.unquote(urllib.parse.urlparse(u).path) if u.startswith("file:") else u for u in uris]


def check_the_folder_line(win, probe, folder, file_manager):
    """The inspector of the shown version names the folder its files went to, and
    "Reveal deliverables" hands that folder to the file manager; with none on the
    bus, the shell opens the folder that holds it with the default handler."""
    notes = [e["text"] for e in probe.find(".insp__note")]
    check("Saved to " + folder in notes, "the inspector says Saved to %s (%s)" % (folder, [n for n in notes if n.startswith("Saved")]))
    root = os.path.realpath(os.path.join(docs, "Varnolt"))
    _, shown, procs = file_manager
    for manager, log, want in ((True, shown, folder), (False, opened_log, os.path.dirname(folder))):
        if not manager:
            stop_processes(procs[:1])  # the file manager leaves the bus
        before = len(lines_of(log))
        if not press(win, probe, "the inspector's Reveal deliverables", "button", "Reveal deliverables", scroll=True):
            return
        handed = wait_for(lambda: lines_of(log)[before:], 15) or []
        what = "the file manager was asked to show" if manager else "without a file manager, the default handler opened"
        check(handed_paths(handed) == [want], "%s %s: %s" % (what, want, handed))
        check(all(os.path.realpath(p).startswith(root + os.sep) for p in handed_paths(handed)), "and nothing outside %s" % root)


# The walk's two saved cuts: their names and frame sizes.
WALK_CUTS = {"1080p": (1920, 1080), "phone": (1080, 1920)}
# Recording one cut renders each of its 900 frames at full size in software GL
# (llvmpipe): 5 to 12 minutes here. So by default the save is started and the
# walk closed while it records; VARNOLT_WALK_CUTS=1 saves both cuts whole.
WALK_CUT_SECONDS = 1800
BACKGROUND = (10, 10, 10)  # the walk's dialog and sky


def walk_in_the_window(win, probe, name):
    """Opens the walk of the shown version, checks that it draws, and saves it."""
    opened = time.monotonic()
    if not press(win, probe, "the example's version's Walk it", "button", "Walk it"):
        return
    first = wait_for(lambda: [e for e in probe.find(".walk .sr-only") if e["text"].startswith("First frame in")], 120, 1)
    status = [e["text"] for e in probe.find(".walk__saving")]
    check(bool(first), "the walk opened and drew its first frame (%s)" % (first and first[0]["text"] or status))
    if not first:
        screenshot("walk-failed.png")
        return
    print("the walk's first frame came %.1f s after the click" % (time.monotonic() - opened), flush=True)
    time.sleep(5)  # into the walk: the terrain rises from the plate
    screenshot("walk.png")
    stage = (probe.find(".walk__stage canvas") or [None])[0]
    check(stage is not None, "the walk's canvas is on the stage")
    if stage:
        # The middle of the stage, clear of the panels at its sides.
        middle = {"x": stage["x"] + stage["w"] / 4, "y": stage["y"] + stage["h"] / 4, "w": stage["w"] / 2, "h": stage["h"] / 2}
        pixels = window_pixels(win, middle)
        lit = sum(1 for p in pixels if max(abs(c - b) for c, b in zip(p, BACKGROUND)) > 40) / len(pixels)
        paper = sum(1 for p in pixels if min(p) > 150) / len(pixels)
        colours = len({(r >> 4, g >> 4, b >> 4) for r, g, b in pixels})
        print("the walk's stage: %.0f %% lit, %.0f %% paper, %d colours" % (lit * 100, paper * 100, colours), flush=True)
        check(lit > 0.3 and colours > 20, "the walk draws its scene over the middle of the stage")
        check(paper > 0.1, "the ground shows the plate sheet's paper")

    media = probe.ask("media", recorderTypes=["video/mp4;codecs=avc1", "video/mp4"],
                      encoderConfigs=[{"codec": "avc1.4d0028", "width": w, "height": h, "bitrate": 5_000_000, "framerate": 30}
                                      for w, h in WALK_CUTS.values()])
    print("the web view's recorders:", json.dumps(media), flush=True)
    length = [e["text"] for e in probe.find(".walk__time")]
    seconds = float(length[0].split("/")[1].strip().rstrip("s")) if length else 0
    started = time.monotonic()
    if not press(win, probe, "the walk's Save the walk", "button", "Save the walk"):
        return
    if os.environ.get("VARNOLT_WALK_CUTS") == "1":
        save_both_cuts(probe, name, seconds, started)
    else:
        close_while_saving(win, probe, name)


def walk_files(name):
    return [f for f in os.listdir(docs) if f.startswith(name + " — walk ")]


def close_while_saving(win, probe, name):
    """Closes the walk while its first cut records: no file is offered."""
    saving = wait_for(lambda: [e["text"] for e in probe.find(".walk__saving") if e["text"].startswith("Saving the 1080p cut")], 120, 1)
    check(bool(saving), "Save the walk records the 1080p cut (%s)" % saving)
    if not press(win, probe, "the walk's Close", 'button[aria-label="Close the walk"]'):
        return
    check(bool(wait_for(lambda: not probe.find(".walk") and probe.find("button", "Walk it"), 30, 1)),
          "Close leaves the walk for the workspace")
    check(not press_save_when_the_dialog_opens(10), "a walk closed while it saved offers no file")
    check(walk_files(name) == [], "and writes none (%s)" % walk_files(name))


def save_both_cuts(probe, name, seconds, started):
    """Answers the save dialog of each cut as it is offered and reads the saved files."""
    for cut, (width, height) in WALK_CUTS.items():
        path = os.path.join(docs, "%s — walk %s.mp4" % (name, cut))
        answered = press_save_when_the_dialog_opens(WALK_CUT_SECONDS, 2)
        print("the %s cut was offered %.0f s after Save the walk (%s)" % (cut, time.monotonic() - started,
              [e["text"] for e in probe.find(".walk__saving")]), flush=True)
        check(answered, "the %s cut was offered in the save dialog" % cut)
        if not answered:
            screenshot("walk-save-failed.png")
            return
        # This web view's encoder makes about 50 Mbit/s of the walk whatever
        # it is asked (some 200 MB a cut), which crosses the bridge as base64.
        written = finished_file(path, 600)
        check(bool(written), "the %s cut was saved as %s" % (cut, path))
        if not written:
            return
        stream = video_stream(path)
        check((stream.get("codec_name"), stream.get("width"), stream.get("height"), stream.get("r_frame_rate")) ==
              ("h264", width, height, "30/1"), "%s is H.264 %d x %d at 30 fps (%s %sx%s %s)" % (
              os.path.basename(path), width, height, stream.get("codec_name"), stream.get("width"), stream.get("height"),
              stream.get("r_frame_rate")))
        frames = int(stream.get("nb_read_frames") or 0)
        check(frames == round(seconds * 30), "it holds the %g-s walk's %d frames (%d)" % (seconds, round(seconds * 30), frames))
        check(all(f in stream["key_frames"] for f in range(0, frames, 60)), "with a key frame at every 60th frame (%s)" % stream["key_frames"][:20])
        boxes = top_level_boxes(path)
        check("moov" in boxes and "mdat" in boxes and boxes.index("moov") < boxes.index("mdat"), "its index comes before its media (%s)" % boxes)
        errors = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True, text=True).stderr
        check(errors == "", "ffmpeg decodes it without a word (%s)" % errors[:200])
    print("saving the walk took %.0f s" % (time.monotonic() - started), flush=True)
    screenshot("walk-saved.png")


def real_server_phase():
    proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Counting)
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    hosted = "http://127.0.0.1:%d" % proxy.server_address[1]
    app_dir = os.path.join(tmp, "app")
    build_env = dict(env)
    build_env.pop("VITE_HOSTED_APP_ORIGIN")
    subprocess.run(["node", "-e", "import('vite').then(v => v.build({root: '.', logLevel: 'warn', "
                    "build: {outDir: process.argv[1], emptyOutDir: true}}))", app_dir], cwd=WEB, env=build_env,
                   check=True)
    with socket.socket() as probe:  # a free port for the server, behind the proxy
        probe.bind(("127.0.0.1", 0))
        Counting.upstream = probe.getsockname()[1]
    server = subprocess.Popen([SERVER, "--port", str(Counting.upstream), "--web", app_dir, "--data", os.path.join(tmp, "data"),
                               "--origin", hosted], stdout=subprocess.PIPE, text=True, env=env)
    shell = None
    file_manager = start_file_manager()
    try:
        server.stdout.readline()  # printed once it listens
        shell = start_shell(VARNOLT_HOSTED_ORIGIN=hosted, **(
            {"DBUS_SESSION_BUS_ADDRESS": file_manager[0]} if file_manager else {}))

        def api(method, path, body=None):
            conn = http.client.HTTPConnection("127.0.0.1", proxy.server_address[1], timeout=30)
            conn.request(method, path, body and json.dumps(body), {"Content-Type": "application/json"})
            res = conn.getresponse()
            return res.status, res.read()

        def sign_in_link(name, email):
            status, _ = api("POST", "/api/start", {"name": name, "org_name": "Smith Estimating", "email": email,
                                                   "seat_band": "1-2", "ref": None})
            check(status == 200, "the server takes the sign-up of " + email)
            return json.loads(api("GET", "/outbox?to=" + email.replace("@", "%40"))[1])["messages"][-1]["link"]

        link = sign_in_link("Ann Smith", "ann@example.com")
        query = link.split("?", 1)[1]
        wait_for(lambda: "/api/config" in Counting.paths, 30)  # the window's page has started
        time.sleep(1)
        screenshot("app.png")
        handed = subprocess.run([SHELL, "varnolt://welcome?" + query], env=dict(env, VARNOLT_HOSTED_ORIGIN=hosted),
                                capture_output=True, timeout=30)
        check(handed.returncode == 0, "a second start with the sign-in link ends at once")
        wait_for(lambda: Counting.verifies, 30)
        time.sleep(4)
        check(len(Counting.verifies) == 1, "the link was verified exactly once (%d)" % len(Counting.verifies))
        screenshot("app-signed-in.png")
        example = os.path.join(tmp, EXAMPLE_FILE)
        shutil.copyfile(os.path.join(app_dir, "example", "Bramholt-LotF.pdf"), example)
        run_the_example(shell, example)
        shown = os.path.join(docs, "Varnolt", EXAMPLE_FOLDER, "v2")  # the version the workspace shows now
        win = tool("xdotool", "search", "--onlyvisible", "--name", "^Varnolt$").split()
        view = Counting.probe.ask("view")
        check(view and (view["w"], view["h"]) == (1440, 900), "the probe sees the page fill the window (%s)" % view)
        if win and view and os.path.isdir(shown):
            if file_manager:
                check_the_folder_line(win[0], Counting.probe, shown, file_manager)
            walk_in_the_window(win[0], Counting.probe, EXAMPLE_FOLDER)

        # A first start by a link opens the window on the page it maps to.
        stop(shell)
        link = sign_in_link("Bob Jones", "bob@example.com")
        # (with browsing data of its own: Ann's session would make the page ask first)
        shell = start_shell("varnolt://welcome?" + link.split("?", 1)[1], VARNOLT_HOSTED_ORIGIN=hosted,
                            XDG_DATA_HOME=os.path.join(tmp, "data-of-bob"))
        wait_for(lambda: len(Counting.verifies) > 1, 30)
        time.sleep(1)
        check(len(Counting.verifies) == 2, "a first start by a link opens the window on its page")
    finally:
        stop(shell)
        stop_processes(file_manager[2] if file_manager else [])
        server.terminate()
        server.wait(10)
        proxy.shutdown()


try:
    first = start_shell()
    threading.Thread(target=press_save_when_the_dialog_opens, daemon=True).start()
    report = wait_for(lambda: reports and reports[0], 120, 0.2)
    check(bool(report), "the page in the window reported")
    report = report or {}
    with open(os.path.join(OUT, "report.json"), "w") as f:
        json.dump(report, f, indent=1)

    win = tool("xdotool", "search", "--onlyvisible", "--name", "^Varnolt$").split()
    check(len(win) == 1, "one window titled Varnolt")
    info = tool("xwininfo", "-id", win[0]) if win else ""
    size = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
    check((size.get("Width"), size.get("Height")) == ("1440", "900"),
          "window is 1440 x 900 (%s x %s)" % (size.get("Width"), size.get("Height")))
    screenshot("window.png")

    root = os.path.join(docs, "Varnolt")
    check(report.get("isDesktop") is True and report.get("apiOrigin") == origin, "the page knows it is on the desktop")
    check(report.get("deliverables_dir") == {"ok": True, "value": root}, "deliverables_dir answers " + root)
    folder = os.path.join(root, FOLDER, "v1")
    check(report.get("first run") == {"ok": True, "value": folder}, "first run written to " + folder)
    for name, data in fixtures.items():
        path = os.path.join(folder, name)
        same = os.path.isfile(path) and hashlib.sha256(open(path, "rb").read()).digest() == hashlib.sha256(data).digest()
        check(same, "%s arrived byte for byte (%d bytes)" % (name, len(data)))
    twin = os.path.join(root, FOLDER + " (2)", "v1")
    check(report.get("twin run") == {"ok": True, "value": twin}, "a second plan set of that name gets its own folder")
    check(open(os.path.join(folder, "Overlay.pdf"), "rb").read() == fixtures["Overlay.pdf"], "the first run's files stay")

    refusals = {
        "read ssh key": "Command fs.read_file not allowed by ACL",
        "write ssh": "forbidden path: %s/.ssh/authorized_keys" % home,
        "write dot-dot": "forbidden path: %s/../../.ssh/authorized_keys" % root,
        "write through link": "forbidden path: %s/keys/authorized_keys" % root,
        "mkdir outside": "forbidden path: %s/.config/autostart" % home,
        "reveal outside": "forbidden path: %s/.ssh" % home,
        "open file url": "Not allowed to open url file://%s/.ssh/id_ed25519" % home,
        "window command": "Command window.create not allowed by ACL",
        "no key": "the call does not carry this run's invoke key",
        "wrong key": "the call does not carry this run's invoke key",
    }
    for name, text in refusals.items():
        check(report.get(name) == {"ok": False, "error": text}, "%s refused: %s" % (name, report.get(name)))
    bad = report.get("bad arguments") or {}
    check(bad.get("ok") is False and bad.get("error", "").startswith("invalid arguments: "),
          "a call with arguments of the wrong type is refused: %s" % bad)
    check(sorted(os.listdir(os.path.join(home, ".ssh"))) == ["id_ed25519"], "nothing was written into ~/.ssh")
    check(report.get("other-port frame") == "did not load", "a frame of another port never loads")
    saved = os.path.join(docs, "Bramholt Lot F v1 — Summary.pdf")
    check(report.get("save dialog") == {"ok": True} and os.path.isfile(saved) and open(saved, "rb").read() == b"saved copy",
          "the save dialog's pick is written")
    check(report.get("still on", "").startswith(origin + "/"), "the window stayed on the hosted page")
    opened = wait_for(lambda: os.path.exists(opened_log) and open(opened_log).read().split(), 10)
    time.sleep(1)
    opened = open(opened_log).read().split() if os.path.exists(opened_log) else []
    want = ["https://example.com/help?from=shell", "https://example.org/popup", other_origin + "/",
            "mailto:bids@example.com", "https://example.net/outside", other_origin + "/frame.html"]
    check(sorted(opened) == sorted(want), "the default handler got exactly the web and mail links: %s" % opened)

    video = (report.get("video") or {}).get("value") or {}
    print("video in the shell:", json.dumps(video))
    if "clip.mp4" in uploads:
        clip = os.path.join(OUT, "clip.mp4")
        with open(clip, "wb") as f:
            f.write(uploads["clip.mp4"])
        stream = video_stream(clip)
        check(stream.get("codec_name") == "h264" and stream.get("nb_read_frames") == "45",
              "the window recorded H.264 video (%s, %s frames)" % (stream.get("codec_name"), stream.get("nb_read_frames")))
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-ss", "1", "-i", clip, "-frames:v", "1",
                        os.path.join(OUT, "clip-frame.png")])
    else:
        check(False, "no H.264 clip could be recorded in the window")

    # --- a second start hands its link over and ends -------------------------
    second = subprocess.run([SHELL, "varnolt://welcome?" + LINK_QUERY], env=env, capture_output=True, timeout=30)
    check(second.returncode == 0, "a second start with a link ends at once with code 0")
    wait_for(lambda: verifies, 30)
    time.sleep(1.5)
    check(verifies == ["?" + LINK_QUERY], "the window opened /welcome?%s exactly once: %s" % (LINK_QUERY, verifies))
    again = subprocess.run([SHELL], env=env, capture_output=True, timeout=30)
    time.sleep(0.5)
    check(again.returncode == 0 and len(verifies) == 1, "a second start without a link only brings the window forward")
    check(first.poll() is None, "the first instance still runs")

    entry = os.path.join(home, ".local/share/applications/org.tovikworks.varnolt.desktop")
    text = open(entry).read() if os.path.exists(entry) else ""
    check("MimeType=x-scheme-handler/varnolt;" in text and SHELL in text, "the scheme is registered for the user")
    mimeapps = open(os.path.join(home, ".config/mimeapps.list")).read()
    check("x-scheme-handler/varnolt=org.tovikworks.varnolt.desktop" in mimeapps, "and made the default for varnolt links")
    stop(first)
    real_server_phase()
finally:
    stop(first)
    xvfb.terminate()
    xvfb.wait(10)
    for s in servers:
        s.shutdown()
    shutil.rmtree(tmp, ignore_errors=True)

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
