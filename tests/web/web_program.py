#!/usr/bin/env python3
# The game's page in headless Chromium, played as a player plays it: the menu, level 1
# started with keys, its fly-by and landing, the view turned with the mouse, a pause, an
# option changed in the menu and still there after a reload. Judged by the lines the game
# prints to the browser console and by screenshots of the canvas beside the desktop game's
# pictures of the same moments (tests/web/desktop_pictures.sh).
#
# web_program.py BUILD_WEB DESKTOP_PICTURES SCRATCH
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError  # noqa: E402
from pictures import black_share, brightness, distance, spread, veiled  # noqa: E402
from static_server import StaticServer  # noqa: E402

# How far (0..1, see pictures.distance) a browser picture may be from the desktop's of
# the same moment. The menu moves (stars, the planet) and the browser draws without the
# desktop's texture combiners, so both are loose; another screen or a black one is
# several times further.
MENU_TOLERANCE = 0.08
LANDED_TOLERANCE = 0.15
# The page is loaded and the game's WebAssembly compiled by SwiftShader's machine, slowly.
LOAD_SECONDS = 180

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


class GiveUp(Exception):
    pass


class Session:
    def __init__(self, page, scratch):
        self.page = page
        self.scratch = scratch
        self.canvas = None

    def find_canvas(self):
        self.canvas = self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return {x: r.left + window.scrollX, y: r.top + window.scrollY,"
            " width: r.width, height: r.height}; })()")
        if not self.canvas or self.canvas["width"] < 100:
            raise GiveUp("no canvas on the page: %r" % self.canvas)

    def shot(self, name):
        path = os.path.join(self.scratch, name + ".png")
        self.page.screenshot(path, self.canvas)
        return path

    def wait_picture(self, name, check, seconds=30):
        """Screenshots until check(path) holds: the game has drawn what was waited for."""
        limit = time.monotonic() + seconds
        taken = 0
        while True:
            path = self.shot(name)
            taken += 1
            if check(path):
                return path
            if time.monotonic() > limit:
                raise GiveUp("%s: not seen in %d pictures" % (name, taken))
            time.sleep(0.2)

    def at(self, vx, vy):
        """Page pixels of a point of the game's 800 x 600 virtual screen."""
        return (self.canvas["x"] + vx * self.canvas["width"] / 800,
                self.canvas["y"] + vy * self.canvas["height"] / 600)

    def line(self, text, start=0, seconds=30):
        try:
            return self.page.wait_console(text, start, seconds)
        except DevToolsError as error:
            raise GiveUp(str(error))

    def locked(self):
        return self.page.evaluate("document.pointerLockElement === document.getElementById('canvas')")

    def wait_until(self, what, check, seconds=20):
        limit = time.monotonic() + seconds
        while not check():
            if time.monotonic() > limit:
                raise GiveUp("not seen in %d s: %s" % (seconds, what))
            time.sleep(0.1)

    def mark(self):
        return len(self.page.console)

    def pause_line(self, start):
        self.page.key("p")
        return self.line(lambda l: l.startswith("Paused at "), start)[1]


def heading(pause_line):
    return float(pause_line.split()[-1])


def turned(first, second):
    change = heading(second) - heading(first)
    while change > 180:
        change -= 360
    while change < -180:
        change += 360
    return change


# The preferences file as the browser keeps it: IDBFS stores each file of a mounted folder
# in an IndexedDB database named after the folder, "FILE_DATA" by path.
STORED_PREFS = """(async () => {
  for (const info of await indexedDB.databases()) {
    const db = await new Promise((ok, no) => {
      const open = indexedDB.open(info.name); open.onsuccess = () => ok(open.result);
      open.onerror = () => no(open.error); });
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); continue; }
    const found = await new Promise((ok) => {
      const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
      const all = store.openCursor();
      let text = null;
      all.onsuccess = () => {
        const cursor = all.result;
        if (!cursor) { ok(text); return; }
        if (String(cursor.key).endsWith('/Brelix3.pref') && cursor.value.contents)
          text = new TextDecoder().decode(cursor.value.contents);
        cursor.continue();
      };
      all.onerror = () => ok(null);
    });
    db.close();
    if (found !== null) return found;
  }
  return null;
})()"""


def wait_stored(page, text, seconds=30):
    limit = time.monotonic() + seconds
    stored = None
    while time.monotonic() < limit:
        stored = page.evaluate(STORED_PREFS)
        if stored and text in stored.split("\n"):
            return stored
        time.sleep(0.2)
    raise GiveUp("the browser's storage does not hold %r: %r" % (text, stored))


def play(session, desktop):
    page = session.page
    s = session
    s.line("Level data/level1.txt ready", 0, LOAD_SECONDS)
    s.find_canvas()
    print("canvas %(width)d x %(height)d" % s.canvas, flush=True)

    # The first key ends the intro; the menu is dark where the intro is bright. (A click
    # there would play the chosen item, as on the desktop.)
    page.keys("x")
    menu = s.wait_picture("menu", lambda p: brightness(p) < 45)
    far = distance(menu, os.path.join(desktop, "menu.png"), os.path.join(s.scratch, "cmp"))
    print("menu: %.3f from the desktop's" % far, flush=True)
    if far > MENU_TOLERANCE:
        fail("the menu is %.3f from the desktop's picture (more than %.2f)" % (far, MENU_TOLERANCE))

    # Play, the first item.
    start = s.mark()
    page.keys("Return")
    s.line("Playing data/level1.txt", start, 30)
    # The fly-by shows the level with its sky, moving.
    first = s.wait_picture("flyby1", lambda p: black_share(p) < 0.005 and spread(p) > 8)
    second = s.wait_picture("flyby2", lambda p: distance(p, first, os.path.join(s.scratch, "cmp")) > 0.02)
    print("fly-by: two pictures %.3f apart" % distance(first, second, os.path.join(s.scratch, "cmp")),
          flush=True)
    # A click, as the page asks, takes the pointer for looking around (and lets the sound
    # start); in the fly-by it changes nothing else.
    page.click(*s.at(400, 300))
    s.line("Fly-by over", start, 120)
    s.line("Landed", start, 120)
    _, pitch = s.line(lambda l: l.startswith("View pitch "), start, 20)
    if pitch != "View pitch 0.0":
        fail("after the landing: %s" % pitch)

    # Paused at once: the same place, heading and picture as the desktop's.
    landed = s.pause_line(start)
    with open(os.path.join(desktop, "landed.txt")) as f:
        expected = f.read().strip()
    if landed != expected:
        fail("landed and paused: %r, the desktop: %r" % (landed, expected))
    # Where the enemies stand and whether a shot has just hit is chance (they move with the
    # frame rate, which differs between the two builds), so the picture gets three looks, the
    # game resumed a moment between them; a fault of the drawing differs in every one.
    nearest = None
    for look in range(3):
        if look:
            page.key("p")
            s.wait_picture("landed", lambda p: not veiled(p))
            s.pause_line(s.mark())
        paused = s.wait_picture("landed", lambda p: black_share(p) < 0.005)
        if veiled(paused):
            # A shot hit the player in the descent: resumed until its red veil has gone, paused
            # again, as the desktop's picture was taken.
            print("landed: veiled by a hit, looked at again", flush=True)
            page.key("p")
            s.wait_picture("landed", lambda p: not veiled(p))
            s.pause_line(s.mark())
            paused = s.wait_picture("landed", lambda p: black_share(p) < 0.005)
        far = distance(paused, os.path.join(desktop, "landed.png"), os.path.join(s.scratch, "cmp"))
        print("landed: %.3f from the desktop's" % far, flush=True)
        nearest = far if nearest is None else min(nearest, far)
        if far <= LANDED_TOLERANCE:
            break
    if nearest > LANDED_TOLERANCE:
        fail("the landing is %.3f from the desktop's picture at best (more than %.2f)" % (nearest, LANDED_TOLERANCE))

    # Resumed, the mouse turns the view: a move to the right in small steps, as a hand
    # moves, then paused again.
    s.wait_until("the pointer taken by the click", s.locked)
    page.key("p")
    x, y = s.at(400, 300)
    for step in range(1, 21):
        page.mouse("mouseMoved", x + 10 * step, y)
        time.sleep(0.03)
    after = s.mark()
    moved = s.pause_line(after)
    change = turned(landed, moved)
    print("the mouse turned the view by %.1f degrees" % change, flush=True)
    if abs(change) < 5:
        fail("a move of the mouse turned the view by %.1f degrees only (%s, then %s)" % (change, landed, moved))
    page.key("p")

    # Escape first frees the pointer, as the browser does with a locked one, and leaves the
    # level running; the next Escape ends the level, after the landing, and the menu returns
    # with a new level 1.
    back = s.mark()
    page.keys("Escape")
    s.wait_until("the pointer freed by Escape", lambda: not s.locked())
    s.shot("freed")
    if any(l.startswith("Loading level ") for l in page.console[back:]):
        fail("the Escape that freed the pointer ended the level as well")
    page.keys("Escape")
    s.line("Level data/level1.txt ready", back, 60)

    # Options, Graphics, whose first item is Sky: switched off, written, kept by the browser.
    change_at = s.mark()
    page.keys("Down", "Return", "Return")
    s.line("sky changed - now:0", change_at, 20)
    page.keys("Return")
    s.line("modified key:sky value:1", change_at, 20)
    wait_stored(page, "sky = 1")

    # The page again: the game starts from the stored file and shows the sky off.
    reloaded = s.mark()
    page.reload(LOAD_SECONDS)
    s.line("Level data/level1.txt ready", reloaded, LOAD_SECONDS)
    s.find_canvas()
    page.keys("x")
    s.wait_picture("menu-again", lambda p: brightness(p) < 45)
    again = s.mark()
    page.keys("Down", "Return", "Return")
    s.line(lambda l: l.startswith("sky changed - now:"), again, 20)
    kept = [l for l in page.console[again:] if l.startswith("sky changed - now:")][0]
    if kept != "sky changed - now:1":
        fail("after the reload: %s" % kept)


def main():
    build_web, desktop, scratch = sys.argv[1:4]
    with StaticServer(build_web) as server, \
            Browser(1024, 800, log=os.path.join(scratch, "chromium.log")) as browser:
        page = browser.page()
        session = Session(page, scratch)
        try:
            page.navigate(server.url("brelix.html"), LOAD_SECONDS)
            play(session, desktop)
        except (GiveUp, DevToolsError) as error:
            fail(str(error))
        finally:
            if page.exceptions:
                fail("exceptions on the page: %s" % page.exceptions)
            with open(os.path.join(scratch, "console.txt"), "w") as out:
                out.write("\n".join(page.console) + "\n")
    if failures:
        print("--- the page's console")
        with open(os.path.join(scratch, "console.txt")) as f:
            sys.stdout.write(f.read())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
