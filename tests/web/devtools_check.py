#!/usr/bin/env python3
# The tests' DevTools client against a small page of its own (client_page.html): console
# lines, several lines in one call, keys with their key codes, clicks, pointer lock and
# relative motion, screenshots of a clip, a reload that keeps what the page stored.
# Exits 77 without Chromium.
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from devtools import Browser, DevToolsError  # noqa: E402
from static_server import StaticServer  # noqa: E402

failures = []


def check(what, good):
    print(("ok: " if good else "FAIL: ") + what, flush=True)
    if not good:
        failures.append(what)


def seen(page, line, start, what):
    """The console line comes (the wait raises when it does not)."""
    page.wait_console(line, start, 30)
    check(what, True)


def colour(path):
    """The mean colour of a screenshot, as "#rrggbb"."""
    return subprocess.run(["/usr/bin/convert", path, "-alpha", "off", "-resize", "1x1!", "-format",
                           "#%[hex:p{0,0}]", "info:"], check=True, capture_output=True,
                          text=True).stdout.strip().lower()[:7]


def run(page, server, scratch):
    page.navigate(server.url("client_page.html"))
    page.wait_console("page ready")
    check("two lines of one call are two lines", page.wait_console("red false", timeout=30)[1] == "red false")
    page.wait_console("drawn", timeout=60)
    clip = {"x": 30, "y": 20, "width": 320, "height": 240}
    shot = os.path.join(scratch, "blue.png")
    page.screenshot(shot, clip)
    check("the clip's colour is blue (%s)" % colour(shot), colour(shot) == "#0000ff")

    start = len(page.console)
    page.key("Escape")
    page.key("Return")
    page.key("a")
    page.key("F4")
    for line in ("key down 27 Escape", "key up 27", "key down 13 Enter", "key down 65 a", "key down 115 F4"):
        seen(page, line, start, "key line %r" % line)

    page.click(30 + 100, 20 + 50)
    seen(page, "button 0 at 100 50", start, "a click at its place")
    seen(page, "locked true", start, "the click took the pointer")
    page.mouse("mouseMoved", 160, 70)
    seen(page, "moved 30 0", start, "a locked move reports its motion")

    page.key("r")
    page.wait_console("key down 82 r", start, 30)
    after = len(page.console)
    page.reload()
    page.wait_console("page ready", after, 60)
    check("the reload kept what the page stored", page.wait_console("red true", after, 30)[1] == "red true")
    page.wait_console("drawn", after, 60)
    shot = os.path.join(scratch, "red.png")
    page.screenshot(shot, clip)
    check("the clip's colour after the reload is red (%s)" % colour(shot), colour(shot) == "#ff0000")
    check("the page reads a value", page.evaluate("Promise.resolve(6 * 7)") == 42)
    viewport = page.evaluate("[window.innerWidth, window.innerHeight, window.devicePixelRatio]")
    check("the viewport is the size asked for (%r)" % viewport, viewport == [640, 480, 1])
    check("no exceptions on the page: %s" % page.exceptions, not page.exceptions)


def main():
    if not (shutil.which("chromium") and os.path.exists("/usr/bin/convert")):
        print("SKIP: no chromium or ImageMagick")
        return 77
    scratch = tempfile.mkdtemp(prefix="brelix-devtools.")
    try:
        with StaticServer(here) as server, Browser(640, 480) as browser:
            try:
                run(browser.page(), server, scratch)
            except DevToolsError as error:
                check(str(error), False)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
