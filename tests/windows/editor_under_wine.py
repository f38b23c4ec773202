#!/usr/bin/env python3
"""`pdfsettings.exe edit --no-browser` under Wine, asked from this machine.

A Wine program listens on the real loopback, so the requests go out from
here as a browser's would. One user file of this run's own is opened,
checked, refused with a value below its minimum, saved with a right one,
refused once a copy of its bytes is put in its place, and shown afterwards by `pdfsettings.exe show`; the page's Quit then ends
the editor with status 0. The file goes again afterwards.

    editor_under_wine.py WINE PDFSETTINGS_EXE SAMPLES_FOLDER

Runs in the caller's WINEPREFIX (scripts/test-windows.sh makes a fresh one).
"""
import http.client
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import urllib.parse

wine, tool, samples = sys.argv[1:4]
environment = dict(os.environ, WINEDEBUG="-all")
TIMEOUT = 60


def fail(message):
    print(f"editor_under_wine: {message}", file=sys.stderr)
    sys.exit(1)


def run(*arguments):
    done = subprocess.run([wine, *arguments], env=environment, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=TIMEOUT)
    return done.returncode, done.stdout.replace("\r", ""), done.stderr.replace("\r", "")


def unix_path(windows):
    done = subprocess.run(["winepath", "-u", windows], env=environment, capture_output=True,
                          text=True, check=True, timeout=TIMEOUT)
    return done.stdout.strip()


appdata = run("cmd", "/c", "echo %APPDATA%")[1].strip()
user_windows = appdata + "\\Orlix\\Orlix PDF\\Settings"
user = unix_path(user_windows)
orlix = unix_path(appdata + "\\Orlix")
made_orlix = not os.path.exists(orlix)
name = f"wine-edit-{os.getpid()}"
mine = os.path.join(user, name + ".joboptions")
mine_windows = user_windows + "\\" + name + ".joboptions"
os.makedirs(user, exist_ok=True)
shutil.copyfile(os.path.join(samples, "Screen Slides.joboptions"), mine)



def start_editor(*options):
    """The running editor, its port and its token, from its first line."""
    started = subprocess.Popen([wine, tool, "edit", "--no-browser", *options], env=environment,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    ready, _, _ = select.select([started.stdout], [], [], TIMEOUT)
    if not ready:
        started.kill()
        fail(f"no address line within {TIMEOUT} s")
    line = started.stdout.readline().decode("utf-8", "replace").rstrip("\r\n")
    address = re.fullmatch(
        r"pdfsettings: the editor answers at http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})", line)
    if not address:
        started.kill()
        fail(f"the first line is not the address with a token: {line!r}")
    return started, int(address.group(1)), address.group(2)


def stopped(process, how):
    """Fails unless the editor ends with status 0 and says so."""
    try:
        rest, errors = process.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        fail(f"the editor did not end after {how}")
    rest = rest.decode("utf-8", "replace").replace("\r", "")
    if process.returncode != 0 or "pdfsettings: the editor stopped" not in rest:
        fail(f"after {how} the editor ended with {process.returncode}: {rest!r} {errors!r}")


editor = None
try:
    editor, port, token = start_editor()
    host = f"127.0.0.1:{port}"

    found = {}

    def mine_listed(body):
        for entry in body.get("entries", []):
            if entry.get("SettingsName") == name:
                found["id"] = entry["id"]
                return entry.get("FullFilePath") == mine_windows
        return False

    def resolution_finding(body):
        return [(f.get("Key"), f.get("ErrorMsg")) for f in body.get("findings", [])] == [
            ("ColorImageResolution", "expected at least 9, found the number 5")]

    def changes(resolution):
        return lambda: json.dumps({"id": found["id"],
                                   "changes": {"ColorImageResolution": resolution}})

    # Each row: what it shows, method, path, body (or a function of the ids
    # found so far), headers beyond the token, whether the token goes along,
    # the status expected, and what the body must hold.
    rows = [
        ("catalogue with the token", "GET", "/api/catalogue", None, {}, True, 200, mine_listed),
        ("catalogue without the token", "GET", "/api/catalogue", None, {}, False, 401,
         lambda body: "X-PDFSettings-Token" in body.get("error", "")),
        ("catalogue with a wrong token", "GET", "/api/catalogue", None,
         {"X-PDFSettings-Token": "0" * 64}, False, 401, lambda body: "error" in body),
        ("catalogue for a foreign Host", "GET", "/api/catalogue", None,
         {"Host": f"rebound.example:{port}"}, True, 421,
         lambda body: host in body.get("error", "")),
        ("open the user file", "GET", lambda: "/api/settings/" + urllib.parse.quote(found["id"]),
         None, {}, True, 200,
         lambda body: body["settings"]["ColorImageResolution"] == 96 and body["readOnly"] is False),
        ("validate a resolution below its minimum", "POST", "/api/validate", changes(5), {}, True,
         200, resolution_finding),
        ("save it", "POST", "/api/save", changes(5), {}, True, 422, resolution_finding),
        ("validate a right one", "POST", "/api/validate", changes(120), {}, True, 200,
         lambda body: body.get("findings") == []),
        ("save the right one", "POST", "/api/save", changes(120), {}, True, 200,
         lambda body: body.get("id") == found["id"]),
        ("save after the file was replaced by a copy of its bytes", "POST", "/api/save",
         changes(130), {}, True, 409, lambda body: body.get("reason") == "changed"),
        ("quit", "POST", "/api/quit", lambda: "{}", {}, True, 200,
         lambda body: body == {"stopping": True}),
    ]

    def replace_by_copy():
        shutil.copyfile(mine, mine + ".copy")
        os.replace(mine + ".copy", mine)

    # What happens on disk before a row's request.
    before = {"save after the file was replaced by a copy of its bytes": replace_by_copy}
    for what, method, path, body, headers, with_token, status, holds in rows:
        if what in before:
            before[what]()
        path = path() if callable(path) else path
        body = body() if callable(body) else body
        sent = dict(headers)
        if with_token:
            sent["X-PDFSettings-Token"] = token
        if body is not None:
            sent["Content-Type"] = "application/json"
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
        connection.request(method, path, body=body, headers=sent)
        answer = connection.getresponse()
        text = answer.read().decode("utf-8", "replace")
        connection.close()
        try:
            parsed = json.loads(text)
        except ValueError:
            fail(f"{what}: the answer is not JSON: {text[:200]!r}")
        if answer.status != status or not holds(parsed):
            fail(f"{what}: {method} {path} answered {answer.status} {text[:300]}")

    stopped(editor, "Quit")
    editor = None

    status, shown, errors = run(tool, "show", "--json", mine_windows)
    if status != 0 or json.loads(shown).get("ColorImageResolution") != 120:
        fail(f"show of the saved file answered {status}: {shown[:300]} {errors}")

    # A second editor cannot take the port of one that listens, and Ctrl-C
    # (Wine turns the signal into the console's) stops an editor cleanly.
    editor, port, token = start_editor()
    status, out, errors = run(tool, "edit", "--no-browser", "--port", str(port))
    if status != 2 or "is the port taken?" not in errors:
        fail(f"a second editor on port {port} answered {status}: {out!r} {errors!r}")
    editor.send_signal(signal.SIGINT)
    stopped(editor, "Ctrl-C")
    editor = None
    print(f"editor_under_wine: {len(rows)} requests answered, the saved file shows the change, "
          "the port is the editor's alone, Ctrl-C stops it")
finally:
    if editor is not None:
        editor.kill()
        editor.wait()
    os.remove(mine)
    if made_orlix:
        shutil.rmtree(orlix, ignore_errors=True)
