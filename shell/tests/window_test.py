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
of v1 changes.

usage: window_test.py SHELL_BINARY WEB_DIR OUT_DIR SERVER_BINARY
"""
import glob
import hashlib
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


def stop(proc):
    """Ends a shell started in a session of its own (its web processes with it)."""
    if proc and proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(10)


def screenshot(name):
    subprocess.run(["import", "-display", display, "-window", "root", os.path.join(OUT, name)], env=env)


def tool(*args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True).stdout


def press_save_when_the_dialog_opens():
    dialog = wait_for(lambda: tool("xdotool", "search", "--onlyvisible", "--name", "^Save a copy$").split(), 60)
    if dialog:
        time.sleep(0.5)  # let the dialog settle before the key arrives
        tool("xdotool", "windowfocus", dialog[0])
        tool("xdotool", "key", "--clearmodifiers", "Return")


class Counting(http.server.BaseHTTPRequestHandler):
    """Forwards every request to the project's server and counts the link verifications."""
    upstream = None
    verifies = []
    paths = []

    def log_message(self, *args):
        pass

    def forward(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        Counting.paths.append(self.path)
        if self.command == "POST" and self.path.startswith("/auth/v1/verify"):
            Counting.verifies.append(body)
        conn = http.client.HTTPConnection("127.0.0.1", Counting.upstream, timeout=30)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        conn.request(self.command, self.path, body, headers)
        res = conn.getresponse()
        data = res.read()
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
    video = json.loads(tool("ffprobe", "-v", "error", "-show_streams", "-of", "json",
                            os.path.join(folder, "Walkthrough.mp4")) or "{}")
    codec = ((video.get("streams") or [{}])[0]).get("codec_name")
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
    try:
        server.stdout.readline()  # printed once it listens
        shell = start_shell(VARNOLT_HOSTED_ORIGIN=hosted)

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
        probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "json", clip],
                                          capture_output=True, text=True).stdout or "{}")
        stream = (probe.get("streams") or [{}])[0]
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
