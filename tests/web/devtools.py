# A small client of Chromium's DevTools protocol for the browser tests: start headless
# Chromium, talk to one page over a WebSocket, and the few calls the tests need (navigate,
# reload, screenshots, keys, the mouse, the page's console lines). Python's standard
# library only, so that the tests need nothing beyond the browser itself.
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import base64
import json
import os
import queue
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import urllib.request


class DevToolsError(Exception):
    pass


class WebSocket:
    """A WebSocket client (RFC 6455) over a plain socket: text frames out, masked as a
    client must; text, binary, ping and close frames in, fragmented or not."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise DevToolsError("only ws:// addresses: " + url)
        self._socket = socket.create_connection((parts.hostname, parts.port or 80), timeout)
        self._socket.settimeout(None)
        self._buffer = b""
        self._send_lock = threading.Lock()
        key = base64.b64encode(os.urandom(16)).decode()
        path = parts.path + ("?" + parts.query if parts.query else "")
        request = ("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n") % (path, parts.hostname, parts.port, key)
        self._socket.sendall(request.encode())
        head = self._read_until(b"\r\n\r\n")
        status = head.split(b"\r\n", 1)[0]
        if b" 101 " not in status + b" ":
            raise DevToolsError("WebSocket refused: " + status.decode(errors="replace"))

    def _read_until(self, mark):
        while mark not in self._buffer:
            self._fill()
        head, self._buffer = self._buffer.split(mark, 1)
        return head

    def _fill(self):
        data = self._socket.recv(1 << 20)
        if not data:
            raise DevToolsError("the browser closed the connection")
        self._buffer += data

    def _read(self, count):
        # Screenshots arrive as frames of several megabytes: join the chunks once.
        chunks = [self._buffer]
        have = len(self._buffer)
        while have < count:
            data = self._socket.recv(max(count - have, 1 << 16))
            if not data:
                raise DevToolsError("the browser closed the connection")
            chunks.append(data)
            have += len(data)
        joined = b"".join(chunks)
        self._buffer = joined[count:]
        return joined[:count]

    def _send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        size = len(payload)
        if size < 126:
            head += bytes([0x80 | size])
        elif size < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack("!H", size)
        else:
            head += bytes([0x80 | 127]) + struct.pack("!Q", size)
        mask = os.urandom(4)
        # XOR with the repeated mask, a whole integer at a time.
        repeated = (mask * (size // 4 + 1))[:size]
        masked = (int.from_bytes(payload, "big") ^ int.from_bytes(repeated, "big")).to_bytes(size, "big")
        with self._send_lock:
            self._socket.sendall(head + mask + masked)

    def send_text(self, text):
        self._send_frame(0x1, text.encode())

    def receive(self):
        """The next whole message as text; None once the browser has closed."""
        message = b""
        while True:
            first, second = self._read(2)
            opcode = first & 0x0F
            size = second & 0x7F
            if size == 126:
                size = struct.unpack("!H", self._read(2))[0]
            elif size == 127:
                size = struct.unpack("!Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(size)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                return None
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            message += payload
            if first & 0x80:
                return message.decode("utf-8", errors="replace")

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self._socket.close()


# Keys by the names the tests use: DOM key, DOM code, Windows virtual key code (which
# is what a page's keyCode reads) and the text a press types, if any.
KEYS = {
    "Escape": ("Escape", "Escape", 27, ""),
    "Return": ("Enter", "Enter", 13, "\r"),
    "space": (" ", "Space", 32, " "),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "BackSpace": ("Backspace", "Backspace", 8, ""),
    "shift": ("Shift", "ShiftLeft", 16, ""),
    "ctrl": ("Control", "ControlLeft", 17, ""),
}
for _letter in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_letter] = (_letter, "Key" + _letter.upper(), ord(_letter.upper()), _letter)
for _digit in "0123456789":
    KEYS[_digit] = (_digit, "Digit" + _digit, ord(_digit), _digit)
for _number in range(1, 13):
    KEYS["F%d" % _number] = ("F%d" % _number, "F%d" % _number, 111 + _number, "")


class Page:
    """One page of the browser: commands answered in order, events kept for the waits,
    console lines gathered as they come."""

    def __init__(self, url):
        self._socket = WebSocket(url)
        self._next_id = 0
        self._answers = {}
        self._events = queue.Queue()
        self._changed = threading.Condition()
        self.console = []
        self.exceptions = []
        self._reader = threading.Thread(target=self._read_all, daemon=True)
        self._reader.start()
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _read_all(self):
        try:
            while True:
                text = self._socket.receive()
                if text is None:
                    break
                message = json.loads(text)
                with self._changed:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._take_event(message)
                    self._changed.notify_all()
        except (OSError, DevToolsError):
            pass
        with self._changed:
            self._answers[None] = {"error": {"message": "connection closed"}}
            self._changed.notify_all()

    def _take_event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            words = []
            for arg in params.get("args", []):
                words.append(str(arg.get("value", arg.get("description", ""))))
            # A console call may carry several lines (a buffered print): one entry each.
            for line in " ".join(words).split("\n"):
                self.console.append(line)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description", details.get("text", "")))
        self._events.put(message)

    def call(self, method, params=None, timeout=60):
        """Sends a command and returns its result; a protocol error raises."""
        with self._changed:
            self._next_id += 1
            number = self._next_id
        self._socket.send_text(json.dumps({"id": number, "method": method, "params": params or {}}))
        limit = time.monotonic() + timeout
        with self._changed:
            while number not in self._answers:
                if None in self._answers:
                    raise DevToolsError(method + ": the connection closed")
                left = limit - time.monotonic()
                if left <= 0:
                    raise DevToolsError(method + ": no answer in %d s" % timeout)
                self._changed.wait(left)
            answer = self._answers.pop(number)
        if "error" in answer:
            raise DevToolsError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def wait_event(self, method, timeout=60):
        """The next event of that kind (those before it are dropped)."""
        limit = time.monotonic() + timeout
        while True:
            left = limit - time.monotonic()
            if left <= 0:
                raise DevToolsError("no %s in %d s" % (method, timeout))
            try:
                message = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if message.get("method") == method:
                return message.get("params", {})

    def _forget_events(self):
        # A load event of the page before must not end the wait for the next one.
        try:
            while True:
                self._events.get_nowait()
        except queue.Empty:
            pass

    def navigate(self, url, timeout=60):
        self._forget_events()
        self.call("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired", timeout)

    def reload(self, timeout=60):
        """The page loaded again; its console lines follow the old ones."""
        self._forget_events()
        self.call("Page.reload", {"ignoreCache": False})
        self.wait_event("Page.loadEventFired", timeout)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression (awaited when it is a promise)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise DevToolsError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def screenshot(self, path, clip=None):
        """A PNG of the page, or of the clip {x, y, width, height} in page pixels."""
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.call("Page.captureScreenshot", params)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def key(self, name, kind="press"):
        """A key by its name in KEYS: pressed and released, or only "down" or "up"."""
        key, code, number, text = KEYS[name]
        base = {"key": key, "code": code, "windowsVirtualKeyCode": number,
                "nativeVirtualKeyCode": number}
        if kind in ("press", "down"):
            self.call("Input.dispatchKeyEvent", dict(base, type="keyDown" if text else "rawKeyDown",
                                                     text=text, unmodifiedText=text))
        if kind in ("press", "up"):
            self.call("Input.dispatchKeyEvent", dict(base, type="keyUp"))

    def keys(self, *names, gap=0.12):
        """Keys one after another, as slowly as a player types (the game takes one menu
        event a frame)."""
        for name in names:
            self.key(name)
            time.sleep(gap)

    def mouse(self, kind, x, y, button="none", clicks=0):
        """kind: mouseMoved, mousePressed or mouseReleased, at page pixels (x, y)."""
        self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "clickCount": clicks})

    def click(self, x, y, button="left"):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, button, 1)
        self.mouse("mouseReleased", x, y, button, 1)

    def wait_console(self, test, start=0, timeout=60):
        """The first console line from index start on for which test(line) holds; its index
        and the line. test may be a string: the whole line. An uncaught exception on the
        page ends the wait at once: the program it runs has stopped."""
        check = (lambda line: line == test) if isinstance(test, str) else test
        limit = time.monotonic() + timeout
        seen = start
        with self._changed:
            thrown = len(self.exceptions)
            while True:
                while seen < len(self.console):
                    if check(self.console[seen]):
                        return seen, self.console[seen]
                    seen += 1
                if None in self._answers:
                    raise DevToolsError("the connection closed while waiting for a console line")
                if len(self.exceptions) > thrown:
                    raise DevToolsError("waiting for %r: %s" % (test, self.exceptions[thrown].split("\n")[0]))
                left = limit - time.monotonic()
                if left <= 0:
                    raise DevToolsError("no console line %r in %d s" % (test, timeout))
                self._changed.wait(min(left, 1))

    def close(self):
        self._socket.close()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    """Headless Chromium with a profile of its own in a scratch folder, drawn by SwiftShader
    so that WebGL works without a GPU; one page of it through page()."""

    def __init__(self, width=800, height=600, binary=None, log=None):
        self.binary = binary or shutil.which("chromium") or shutil.which("chromium-browser")
        if not self.binary:
            raise DevToolsError("no chromium")
        self.profile = tempfile.mkdtemp(prefix="brelix-chromium.")
        self.log_path = log or os.path.join(self.profile, "chromium.log")
        self._log = open(self.log_path, "wb")
        self.width, self.height = width, height
        self.process = subprocess.Popen(
            [self.binary, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
             "--user-data-dir=" + self.profile, "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--window-size=%d,%d" % (width, height),
             "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
             "--autoplay-policy=no-user-gesture-required", "--mute-audio", "about:blank"],
            stdout=self._log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.port = self._wait_port()
        self._pages = []

    def _wait_port(self, timeout=60):
        # Chromium writes the port it chose into the profile once it listens.
        marker = os.path.join(self.profile, "DevToolsActivePort")
        limit = time.monotonic() + timeout
        while time.monotonic() < limit:
            if self.process.poll() is not None:
                raise DevToolsError("chromium ended (%d), see %s" % (self.process.returncode, self.log_path))
            try:
                with open(marker) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        raise DevToolsError("chromium gave no DevTools port in %d s" % timeout)

    def _targets(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10) as answer:
            return json.load(answer)

    def page(self, timeout=30):
        """The browser's first page, its viewport the size asked for (the window's own
        frame would take part of it) at one device pixel a page pixel."""
        limit = time.monotonic() + timeout
        while True:
            pages = [t for t in self._targets() if t.get("type") == "page"]
            if pages:
                page = Page(pages[0]["webSocketDebuggerUrl"])
                self._pages.append(page)
                page.call("Emulation.setDeviceMetricsOverride", {
                    "width": self.width, "height": self.height, "deviceScaleFactor": 1, "mobile": False})
                return page
            if time.monotonic() > limit:
                raise DevToolsError("chromium shows no page")
            time.sleep(0.1)

    def close(self):
        for page in self._pages:
            page.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
