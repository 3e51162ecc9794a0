"""The installed Chromium, headless, driven through its DevTools protocol over a pipe.

Also a static file server for the page on 127.0.0.1 and a reader of indexed PNG files, so the
browser tests need nothing beyond Python and Chromium.
"""

import base64
import functools
import http.server
import json
import os
import select
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe", "--window-size=1280,900",
]


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class ProtocolError(RuntimeError):
    pass


class Browser:
    """One Chromium with a fresh profile; commands go to the page target it was given."""

    def __init__(self, executable):
        self.profile = tempfile.mkdtemp(prefix="quiltworks-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        flags = CHROMIUM_FLAGS + ["--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses its sandbox to root
        # The browser reads commands on descriptor 3 and writes answers on descriptor 4.
        self.process = subprocess.Popen(
            [executable, *flags, "about:blank"],
            pass_fds=(3, 4),
            preexec_fn=functools.partial(_place_pipes, to_browser_read, from_browser_write),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._buffer = b""
        self.events = []
        self.session = None
        self.context = None
        self.dialogs = []  # (type, message) of each dialog the page opened
        self.accept_dialogs = True
        self._dialog_answers = 0

    def close(self):
        try:
            self.call("Browser.close")
        except (ProtocolError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _send(self, message):
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self._to_browser, data):]

    def _receive(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise ProtocolError("the browser did not answer in time")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise ProtocolError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, timeout=20.0, **params):
        """The result of one command; a late answer is passed over as an event."""
        deadline = time.monotonic() + timeout
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._send(message)
        while True:
            answer = self._receive(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise ProtocolError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if answer.get("method") == "Page.javascriptDialogOpening":
                self._answer_dialog(answer)
            self.events.append(answer)

    def _answer_dialog(self, event):
        # The page waits while its dialog is open, so it is answered here, whatever call runs;
        # the answer's own reply, numbered apart from the calls, is passed over as an event.
        self.dialogs.append((event["params"]["type"], event["params"]["message"]))
        self._dialog_answers += 1
        self._send({"id": 1_000_000 + self._dialog_answers, "method": "Page.handleJavaScriptDialog",
                    "params": {"accept": self.accept_dialogs}, "sessionId": event.get("sessionId")})

    def open_page(self, own_storage=False):
        """A new tab; later page calls go to it. With own_storage it has a browser context of its
        own, whose storage (IndexedDB included) starts empty, and the previous one is closed."""
        params = {}
        if own_storage:
            if self.context:
                self.call("Target.disposeBrowserContext", browserContextId=self.context)
            self.context = self.call("Target.createBrowserContext")["browserContextId"]
            params["browserContextId"] = self.context
        return self._attach(params)

    def open_tab_beside(self):
        """Another tab in the browser context of the last one, sharing its storage; later page
        calls go to it. Its session: assign it to session to talk to that tab again."""
        self._attach({"browserContextId": self.context} if self.context else {})
        return self.session

    def _attach(self, params):
        target = self.call("Target.createTarget", url="about:blank", **params)["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")
        self.page("Emulation.setFocusEmulationEnabled", enabled=True)
        return target

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30.0, what=None):
        """Polls the page until the expression is true."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except ProtocolError:
                pass  # the page is still loading
            time.sleep(0.05)
        raise TimeoutError(f"waited {timeout} s for {what or expression}")

    def wait_for_file(self, path, timeout=30.0):
        """Waits until a download has been written whole."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                return
            time.sleep(0.05)
        raise TimeoutError(f"waited {timeout} s for {path}")

    def navigate(self, url):
        self.page("Page.navigate", url=url)

    def press(self, key, code, text="", modifiers=0, key_code=0):
        """One key pressed and released, as the keyboard would send it."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "modifiers": modifiers, "windowsVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.page("Input.dispatchKeyEvent", **down)
        self.page("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  modifiers=modifiers, windowsVirtualKeyCode=key_code)

    def renderer_pids(self):
        """The process ids of this browser's renderer processes."""
        parents, renderers = {}, []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    if b"--type=renderer" in cmdline.read():
                        renderers.append(int(entry))
            except OSError:
                continue

        def descends(pid):
            while pid > 1:
                if pid == self.process.pid:
                    return True
                pid = parents.get(pid, 0)
            return False

        return [pid for pid in renderers if descends(pid)]


def _place_pipes(read_end, write_end):
    os.dup2(read_end, 3)
    os.dup2(write_end, 4)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageServer:
    """The page's folder over HTTP on 127.0.0.1, on a free port."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def read_png_rgb(path):
    """(width, height, RGB bytes) of an 8-bit indexed PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, palette, compressed = 8, b"", b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if (depth, colour_type) != (8, 3):
                raise ValueError(f"{path}: not 8-bit indexed")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    rows = _unfiltered(zlib.decompress(compressed), width, height)
    rgb = bytearray()
    for index in rows:
        rgb += palette[3 * index:3 * index + 3]
    return width, height, bytes(rgb)


def _unfiltered(raw, width, height):
    pixels = bytearray()
    previous = bytearray(width)
    for y in range(height):
        kind, row = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            corner = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        pixels += row
        previous = row
    return pixels


def write_png_rgb(path, width, height, rgb):
    """An 8-bit RGB PNG, for looking at a picture that differs."""
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" +
                   chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                   chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def canvas_rgb(browser):
    """(width, height, RGB bytes) of the page's canvas, one canvas pixel a screen pixel."""
    encoded = browser.evaluate("""(() => {
        const canvas = document.getElementById('screen');
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array(rgba.length / 4 * 3);
        for (let i = 0, j = 0; i < rgba.length; i += 4) {
          rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 8192) {
          text += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
        }
        return [canvas.width, canvas.height, btoa(text)];
    })()""")
    width, height, rgb = encoded
    return width, height, base64.b64decode(rgb)
