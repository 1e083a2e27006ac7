#!/usr/bin/env python3
# The page's half of run-web-figures.sh: download size, time to the menu and frames per
# second in level 1's fly-by and in play, in headless Chromium through the tests' DevTools
# client.
#   web_figures.py BUILD_WEB WIDTHxHEIGHT PLAY_SECONDS
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import gzip
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from devtools import Browser  # noqa: E402
from static_server import StaticServer  # noqa: E402

# Every buffer swap of the game goes through the emulated SDL's swap, which calls this
# hook of Emscripten's browser support when it is set.
COUNT_SWAPS = "window.brelixSwaps = 0; Browser.doSwapBuffers = function() { window.brelixSwaps++; }"
READ_SWAPS = "[window.brelixSwaps, performance.now() / 1000]"


def megabytes(count):
    return "%.1f MB" % (count / 1e6) if count >= 1e6 else "%.0f kB" % (count / 1e3)


def rate(first, second):
    return (second[0] - first[0]) / (second[1] - first[1])


def main():
    web, size, play_seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    files = sorted(f for f in os.listdir(web) if f.startswith("brelix."))
    compressed = 0
    for name in files:
        with open(os.path.join(web, name), "rb") as f:
            compressed += len(gzip.compress(f.read(), 6))
    width, height = (int(n) for n in size.split("x"))
    scratch = tempfile.mkdtemp(prefix="brelix-web-figures.")
    with StaticServer(web) as server, Browser(width + 200, height + 200,
                                              log=os.path.join(scratch, "chromium.log")) as browser:
        page = browser.page()
        began = time.monotonic()
        page.navigate(server.url("brelix.html"), 300)
        page.wait_console("Level data/level1.txt ready", 0, 300)
        menu_seconds = time.monotonic() - began
        sent = sum(server.sent.values())
        page.evaluate(COUNT_SWAPS)
        canvas = page.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                               " return [r.width, r.height]; })()")
        mark = len(page.console)
        page.keys("x", "Return")
        page.wait_console("Playing data/level1.txt", mark, 30)
        flyby_start = page.evaluate(READ_SWAPS)
        page.wait_console("Fly-by over", mark, 120)
        flyby_end = page.evaluate(READ_SWAPS)
        page.wait_console("Landed", mark, 120)
        play_start = page.evaluate(READ_SWAPS)
        time.sleep(play_seconds)
        play_end = page.evaluate(READ_SWAPS)
    shutil.rmtree(scratch, ignore_errors=True)
    print("page: download %s (%s), %s gzipped; time to the menu %.1f s, fly-by %.1f fps, play %.1f fps"
          " (%d x %d canvas, headless Chromium, SwiftShader)"
          % (megabytes(sent), ", ".join("%s %s" % (n.split(".")[1], megabytes(os.path.getsize(os.path.join(web, n))))
                                        for n in files), megabytes(compressed), menu_seconds,
             rate(flyby_start, flyby_end), rate(play_start, play_end), canvas[0], canvas[1]))


if __name__ == "__main__":
    main()
