# A folder served on 127.0.0.1 at a free port, in a thread, for the browser tests: the
# types a WebAssembly page needs, no caching surprises, and the bytes each path sent
# counted (the page's download size).
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import functools
import http.server
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
        ".html": "text/html"})

    def __init__(self, *args, sent=None, **kwargs):
        self._sent = sent
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def copyfile(self, source, outputfile):
        start = source.tell()
        super().copyfile(source, outputfile)
        path = self.path.split("?", 1)[0]
        self._sent[path] = self._sent.get(path, 0) + source.tell() - start

    def log_message(self, *_):
        pass


class StaticServer:
    def __init__(self, folder):
        self.sent = {}
        handler = functools.partial(_Handler, directory=folder, sent=self.sent)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.port, path.lstrip("/"))

    def close(self):
        self._server.shutdown()
        self._server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
