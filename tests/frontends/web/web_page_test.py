"""The browser version in headless Chromium, against the desktop program's headless runs.

    web_page_test.py PAGE_FOLDER QUILTWORKS EXAMPLES

Every screen the page shows is compared pixel for pixel with the desktop program's screenshot
of the same keys. Exits 77 (a skip for ctest) when the page has not been built or no Chromium
is installed, unless QUILTWORKS_REQUIRE_WEB is set, as CI does.
"""

import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import (Browser, PageServer, canvas_rgb, find_chromium, read_png_rgb,  # noqa: E402
                     write_png_rgb)

SKIP = 77
PAGE, QUILTWORKS, EXAMPLES = (os.path.abspath(argument) for argument in sys.argv[1:4])

# Where a picture that differs is written, with the desktop's beside it.
ACTUAL_FOLDER = os.path.join(tempfile.gettempdir(), "quiltworks-web-test-actual")

# CDP modifier bits.
ALT, CTRL, SHIFT = 1, 2, 8

NAMED_PRESSES = {
    "<right>": dict(key="ArrowRight", code="ArrowRight", key_code=39),
    "<down>": dict(key="ArrowDown", code="ArrowDown", key_code=40),
    "<enter>": dict(key="Enter", code="Enter", text="\r", key_code=13),
    "<esc>": dict(key="Escape", code="Escape", key_code=27),
    " ": dict(key=" ", code="Space", text=" ", key_code=32),
}


def presses_of(keys):
    """The key presses that type a script of letters, blanks and the named keys above."""
    for token in re.findall(r"<[a-z]+>|.", keys):
        if token in NAMED_PRESSES:
            yield NAMED_PRESSES[token]
        else:
            yield dict(key=token.lower(), code="Key" + token.upper(), text=token.lower(),
                       key_code=ord(token.upper()))


# A shot is taken at the next key request; a few more passes without a key bring a screen to
# where it rests, which is what the page shows while it waits for a key.
SETTLE = "<idle:3>"


def desktop_screens(script, folder, tile="", records=None):
    """The desktop program's headless screenshots: one for each <shot> the script holds. With
    a records folder, the run keeps its unsaved tile there and offers what it finds."""
    command = [QUILTWORKS, "--headless", "--keys", script]
    environment = None
    if records:
        command.append("--recovery")
        environment = dict(os.environ, XDG_STATE_HOME=records)
    if tile:
        command.append(tile)
    subprocess.run(command, cwd=folder, check=False, timeout=60, env=environment)


def copy_of_examples():
    folder = tempfile.mkdtemp(prefix="quiltworks-web-test-")
    for name in os.listdir(EXAMPLES):
        shutil.copy(os.path.join(EXAMPLES, name), folder)
    return folder


def gif87a(width, height, pixels, palette):
    """A GIF87a picture with a 256-colour table; LZW with a clear code often enough that every
    code stays 9 bits wide."""
    codes, since_clear = [256], 0
    for pixel in pixels:
        if since_clear == 250:
            codes.append(256)
            since_clear = 0
        codes.append(pixel)
        since_clear += 1
    codes.append(257)
    bits, count, stream = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            stream.append(bits & 255)
            bits >>= 8
            count -= 8
    if count:
        stream.append(bits & 255)
    data = bytearray(b"GIF87a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette)
    data += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08"
    for at in range(0, len(stream), 255):
        block = stream[at:at + 255]
        data += bytes([len(block)]) + block
    return bytes(data + b"\x00;")


class PageTest(unittest.TestCase):
    browser = None
    server = None

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(PAGE)
        cls.browser = Browser(find_chromium())

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.folder = copy_of_examples()
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def open(self, keys="", tile=""):
        """The page in a tab with empty storage, so a fresh folder, waiting for a live key."""
        self.browser.open_page(own_storage=True)
        self.reload(keys, tile)

    def reload(self, keys="", tile="", play=True):
        """The page again; an address with keys asks first, and is answered with play."""
        query = urllib.parse.urlencode({"keys": keys, "tile": tile})
        self.browser.navigate(self.server.origin + "/index.html?" + query)
        if keys:
            self.answer_question(play)
        self.wait_for_key()

    def answer_question(self, yes):
        """Waits for the page's own question and answers it; its text and the text under it."""
        self.browser.wait_for("document.getElementById('question').open")
        asked = self.browser.evaluate("""[document.getElementById('question-text').textContent,
                                          document.getElementById('question-detail').textContent]""")
        self.browser.evaluate(f"document.getElementById('question-{'yes' if yes else 'no'}').click()")
        self.browser.wait_for("!document.getElementById('question').open")
        return asked

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

    def folder_file(self, name):
        """The bytes of a file of the page's folder; None when there is none."""
        found = self.browser.evaluate(f"""(() => {{
            try {{ return Array.from(FS.readFile('/tiles/{name}')); }} catch (error) {{ return null; }}
        }})()""")
        return None if found is None else bytes(found)

    def example(self, name):
        with open(os.path.join(EXAMPLES, name), "rb") as file:
            return file.read()

    def choose_files(self, *paths):
        document = self.browser.page("DOM.getDocument")["root"]["nodeId"]
        chooser = self.browser.page("DOM.querySelector", nodeId=document,
                                    selector="#open-files")["nodeId"]
        self.browser.page("DOM.setFileInputFiles", nodeId=chooser, files=list(paths))

    def wait_for_key(self, after=None):
        condition = "typeof Module === 'object' && Module.qw && Module.qw.waitingForKey"
        if after is not None:
            condition += f" && Module.qw.keyWaits > {after}"
        self.browser.wait_for(condition + " && !Module.qw.syncing")

    def key_waits(self):
        return self.browser.evaluate("Module.qw.keyWaits")

    def assert_canvas_shows(self, shot):
        width, height, expected = read_png_rgb(os.path.join(self.folder, shot))
        got_width, got_height, got = canvas_rgb(self.browser)
        self.assertEqual((got_width, got_height), (width, height), shot)
        if got != expected:
            wrong = sum(1 for i in range(0, len(got), 3) if got[i:i + 3] != expected[i:i + 3])
            actual = os.path.join(ACTUAL_FOLDER, shot.replace(".png", "-ACTUAL.png"))
            os.makedirs(ACTUAL_FOLDER, exist_ok=True)
            shutil.copy(os.path.join(self.folder, shot), os.path.join(ACTUAL_FOLDER, shot))
            write_png_rgb(actual, width, height, got)
            self.fail(f"{shot}: {wrong} of {width * height} pixels differ from the desktop; "
                      f"the page's picture is {actual}, the desktop's beside it")

    def test_scripted_screens_equal_the_desktop_screenshots(self):
        scripts = [
            ("editor", "x", ""),
            ("drawing", "x<right><right><down> <tab><right><right><enter> <down><down>", ""),
            ("help", "<f1>", ""),
            ("test-view", "x<right> <f4>", ""),
            ("options", "x<f8>", ""),
            ("picker", "xL", ""),
            ("question", "x<esc>", ""),
            ("tile-of-folder", "x", "BRICK"),
            ("failure-report", "", "NOSUCH"),
        ]
        for name, keys, tile in scripts:
            with self.subTest(name):
                desktop_screens(keys + SETTLE + f"<shot:{name}.png>", self.folder, tile)
                self.open(keys, tile)
                self.assert_canvas_shows(f"{name}.png")

    def test_keys_of_an_address_play_only_when_the_user_agrees(self):
        desktop_screens(SETTLE + "<shot:splash.png>", self.folder)
        desktop_screens("x<f8>" + SETTLE + "<shot:options.png>", self.folder)
        self.open()
        self.browser.navigate(self.server.origin + "/index.html?keys=x%3Cf8%3E")
        _, script = self.answer_question(False)
        self.wait_for_key()
        self.assertEqual(script, "x<f8>")
        self.assert_canvas_shows("splash.png")
        self.reload("x<f8>")
        self.assert_canvas_shows("options.png")

    def test_a_malformed_script_is_reported_and_the_keyboard_used(self):
        desktop_screens(SETTLE + "<shot:splash.png>", self.folder)
        self.open("x<what>")
        status = self.browser.evaluate("document.getElementById('status').textContent")
        self.assertIn("the keyboard alone is used", status)
        self.assertIn("what", status)
        self.assert_canvas_shows("splash.png")

    def test_live_keys_give_the_codes_the_window_gives(self):
        # Each press and the script token of the key the window makes of it; the editor's key
        # readout shows the code.
        presses = [
            ([dict(key="ArrowRight", code="ArrowRight", key_code=39)], "<right>"),
            ([dict(key="ArrowLeft", code="Numpad4", key_code=37)], "<left>"),
            ([dict(key="z", code="KeyZ", text="z", key_code=90)], "z"),
            ([dict(key="z", code="KeyZ", modifiers=CTRL, key_code=90)], "<ctrl-z>"),
            ([dict(key="q", code="KeyQ", modifiers=ALT, key_code=81)], "<alt-q>"),
            ([dict(key=",", code="Comma", modifiers=ALT, key_code=188)], "<ext:51>"),
            ([dict(key="F11", code="F11", modifiers=SHIFT, key_code=122)], "<shift-f11>"),
            ([dict(key="F12", code="F12", modifiers=CTRL, key_code=123)], "<ctrl-f12>"),
            ([dict(key="\u00e9", code="KeyE", text="\u00e9")], "<chr:233>"),
            ([dict(key=" ", code="Space", text=" ", key_code=32)], "<space>"),
            # Alt with the arrows shifts the pixel just set, and Alt+Left never takes the page back.
            ([dict(key="ArrowLeft", code="ArrowLeft", modifiers=ALT, key_code=37)], "<alt-left>"),
            ([dict(key="ArrowRight", code="ArrowRight", modifiers=ALT, key_code=39)],
             "<alt-right>"),
            ([dict(key="ArrowUp", code="ArrowUp", modifiers=ALT, key_code=38)], "<alt-up>"),
            ([dict(key="ArrowDown", code="ArrowDown", modifiers=ALT, key_code=40)], "<alt-down>"),
            # Ctrl+, gives no key on a PC (a comma would flip the tile); F9 shows that none came.
            ([dict(key=",", code="Comma", modifiers=CTRL, key_code=188),
              dict(key="F9", code="F9", key_code=120)], "<f9>"),
        ]
        script = f"x{SETTLE}<shot:live-0.png>" + "".join(
            f"{token}{SETTLE}<shot:live-{i + 1}.png>" for i, (_, token) in enumerate(presses))
        desktop_screens(script, self.folder)
        self.open()
        page = self.browser.evaluate("location.href")
        # What reaches the window after the screen's handler: whether the browser's own action
        # of each Alt+arrow was cancelled.
        self.browser.evaluate("window.altArrows = []; window.addEventListener('keydown', (e) => {"
                              " if (e.altKey && e.key.startsWith('Arrow'))"
                              " altArrows.push(e.defaultPrevented); })")
        self.press_and_wait(dict(key="x", code="KeyX", text="x", key_code=88))
        self.assert_canvas_shows("live-0.png")
        for i, (keys, token) in enumerate(presses):
            with self.subTest(token):
                for press in keys[:-1]:
                    self.browser.press(**press)
                self.press_and_wait(keys[-1])
                self.assert_canvas_shows(f"live-{i + 1}.png")
        self.assertEqual(self.browser.evaluate("location.href"), page)
        self.assertEqual(self.browser.evaluate("altArrows"), [True] * 4)

    def press_and_wait(self, press):
        waits = self.key_waits()
        self.browser.press(**press)
        self.wait_for_key(after=waits)

    def press_keys(self, keys):
        for press in presses_of(keys):
            self.press_and_wait(press)

    def test_two_tabs_on_one_folder_keep_both_their_saves(self):
        first, second = "<right> <right> AONE<enter>N", "<down> <down> ATWO<enter>N"
        desktop_screens("x" + first, self.folder)
        desktop_screens("x" + second, self.folder)
        desktop_screens(f"xL{SETTLE}<shot:picker.png>", self.folder)
        for tile in ("ONE", "TWO"):
            desktop_screens(f"x{SETTLE}<shot:{tile}.png>", self.folder, tile)
        self.open("x")
        first_tab = self.browser.session
        second_tab = self.browser.open_tab_beside()
        self.reload("x")  # both tabs have read the folder before either saves
        self.browser.session = first_tab
        self.press_keys(first)
        self.browser.session = second_tab
        self.press_keys(second)
        self.press_keys("L")  # the first tab's tile is listed too
        self.assert_canvas_shows("picker.png")
        for tile in ("ONE", "TWO"):
            with self.subTest(tile):
                self.reload("x", tile)
                self.assert_canvas_shows(f"{tile}.png")

    def test_a_save_the_full_storage_refuses_is_told_and_stays_unsaved(self):
        self.open("x", "BRICK")
        self.press_keys(" ")
        # A full storage refuses the write when its transaction commits.
        self.browser.evaluate("""(() => {
            const put = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function (...values) {
              const request = put.apply(this, values);
              Object.defineProperty(this.transaction, 'error', {value: new DOMException(
                  'The quota has been exceeded.', 'QuotaExceededError')});
              this.transaction.abort();
              return request;
            };
        })()""")
        self.press_keys("S")
        self.assertIn("Disk full (61)", self.status())
        self.assertIn("storage for this page is full",
                      self.browser.evaluate("document.getElementById('storage-problem').textContent"))
        self.assertEqual(self.browser.evaluate("document.title"), "*BRICK - Quiltworks")
        self.assertEqual(self.folder_file("BRICK.tsv"), self.example("BRICK.tsv"))
        # The report's key is taken: the page has not frozen.
        self.browser.press(key="x", code="KeyX", text="x", key_code=88)
        self.browser.wait_for("Module.qw.ended !== null || Module.qw.waitingForKey")
        self.browser.dialogs.clear()
        self.browser.accept_dialogs = False
        try:
            self.browser.navigate("about:blank")
            self.browser.wait_for("document.title === '*BRICK - Quiltworks'")
        finally:
            self.browser.accept_dialogs = True
        self.assertEqual([kind for kind, _ in self.browser.dialogs], ["beforeunload"])

    def test_the_address_keys_question_shows_every_character_of_the_script(self):
        hidden = "<shot:a.png>"
        keys = "x" + "\n" * 40 + " \t\u00e9\u202e" + "<right>" * 500 + hidden
        self.open()
        self.browser.navigate(self.server.origin + "/index.html?" +
                              urllib.parse.urlencode({"keys": keys}))
        self.browser.wait_for("document.getElementById('question').open")
        text, shown, marks, fits, scrolls = self.browser.evaluate("""(() => {
            const box = document.querySelector('#question .script');
            const dialog = document.getElementById('question').getBoundingClientRect();
            return [document.getElementById('question-text').textContent, box.textContent,
                    [...box.querySelectorAll('.mark')].map((mark) => mark.textContent),
                    dialog.top >= 0 && dialog.bottom <= innerHeight,
                    getComputedStyle(box).overflowY === 'auto'];
        })()""")
        self.assertIn(f"the {len(keys)} characters below", text)
        self.assertEqual(marks, ["LF"] * 40 + ["SP", "TAB", "U+00E9", "U+202E"])
        self.assertEqual(shown, "x" + "".join(marks) + "<right>" * 500 + hidden)
        self.assertTrue(fits, "the dialog is cut by the window")
        self.assertTrue(scrolls, "the script's box does not scroll")
        self.answer_question(False)
        self.wait_for_key()

    def test_an_address_script_may_not_write_over_a_tile_or_data_file(self):
        self.open()
        for keys in ("x<shot:grass.TSV>", "x<state:../tiles/GRASS.tsv>", "x<shot:NEW.bas>"):
            with self.subTest(keys):
                self.reload(keys)
                self.assertIn("no shot or state may write a .tsv or .bas file", self.status())
                self.assertIn("the keyboard alone is used", self.status())
                self.assertEqual(self.folder_file("GRASS.tsv"), self.example("GRASS.tsv"))
                self.assertIsNone(self.folder_file("NEW.bas"))

    def test_an_address_tile_with_a_path_is_refused(self):
        desktop_screens(f"x{SETTLE}<shot:untitled.png>", self.folder)
        self.open("x", "../x")
        self.assertIn("is no plain name of a tile in the folder", self.status())
        self.assert_canvas_shows("untitled.png")

    def test_an_upload_over_a_file_of_any_case_asks_first(self):
        elsewhere = tempfile.mkdtemp(prefix="quiltworks-uploaded-")
        self.addCleanup(shutil.rmtree, elsewhere, ignore_errors=True)
        upload = os.path.join(elsewhere, "grass.TSV")
        shutil.copy(os.path.join(self.folder, "STONE.tsv"), upload)
        self.open("x")
        for replace, kept, told in ((False, "GRASS.tsv", "Not copied, the folder's file kept"),
                                    (True, "STONE.tsv", "In the folder now: GRASS.tsv")):
            with self.subTest(replace=replace):
                self.choose_files(upload)
                question, _ = self.answer_question(replace)
                self.assertIn("GRASS.tsv is in the folder already", question)
                self.browser.wait_for(f"document.getElementById('status').textContent"
                                      f".includes({told!r}) && !Module.qw.syncing")
                self.assertEqual(self.folder_file("GRASS.tsv"), self.example(kept))
                self.assertIsNone(self.folder_file("grass.TSV"))

    def test_an_empty_tile_upload_is_refused(self):
        empty = os.path.join(self.folder, "EMPTY.tsv")
        open(empty, "wb").close()
        self.open("x")
        self.choose_files(empty)
        self.browser.wait_for("document.getElementById('status').textContent.includes('EMPTY.tsv')")
        self.assertIn("EMPTY.tsv: the file is empty", self.status())
        self.browser.wait_for("!Module.qw.syncing")
        self.assertIsNone(self.folder_file("EMPTY.tsv"))

    def test_a_saved_tile_is_in_the_folder_after_a_reload(self):
        desktop_screens(f"x{SETTLE}<shot:before.png>", self.folder, "BRICK")
        desktop_screens("x<right> <down> S", self.folder, "BRICK")
        desktop_screens(f"x{SETTLE}<shot:after.png>", self.folder, "BRICK")
        before, after = (read_png_rgb(os.path.join(self.folder, name)) for name in
                         ("before.png", "after.png"))
        self.assertNotEqual(before, after, "the keys must change the tile")
        self.open("x<right> <down> S", "BRICK")
        self.reload("x", "BRICK")
        self.assert_canvas_shows("after.png")

    def test_a_reload_brings_back_unsaved_changes(self):
        records = tempfile.mkdtemp(prefix="quiltworks-web-test-records-")
        self.addCleanup(shutil.rmtree, records, ignore_errors=True)
        change = "x<right> <down> "
        desktop_screens(f"x{SETTLE}<shot:plain.png>", self.folder, "BRICK")
        desktop_screens(change, self.folder, "BRICK", records)
        desktop_screens("x<shot:question.png>", self.folder, "BRICK", records)
        desktop_screens(f"xy{SETTLE}<shot:recovered.png>", self.folder, "BRICK", records)
        self.open(change, "BRICK")
        self.assertEqual(self.browser.evaluate("document.title"), "*BRICK - Quiltworks")
        self.reload("x", "BRICK")
        self.assert_canvas_shows("question.png")
        self.press_and_wait(dict(key="y", code="KeyY", text="y", key_code=89))
        self.assert_canvas_shows("recovered.png")
        self.assertEqual(self.browser.evaluate("document.title"), "*BRICK - Quiltworks")
        # Still unsaved, so asked again; N deletes the record and the file's tile stays.
        self.reload("x", "BRICK")
        self.assert_canvas_shows("question.png")
        self.press_and_wait(dict(key="n", code="KeyN", text="n", key_code=78))
        self.assert_canvas_shows("plain.png")
        self.reload("x", "BRICK")
        self.assert_canvas_shows("plain.png")

    def test_an_opened_gif_imports(self):
        palette = bytes(value for index in range(256) for value in (index, 255 - index, index // 2))
        pixels = [(x * 7 + y * 3) % 256 for y in range(40) for x in range(48)]
        picture = os.path.join(self.folder, "PATTERN.GIF")
        with open(picture, "wb") as file:
            file.write(gif87a(48, 40, pixels, palette))
        keys = "xI<enter><right><down><enter>"
        desktop_screens(keys + SETTLE + "<shot:imported.png>", self.folder)
        self.open()
        document = self.browser.page("DOM.getDocument")["root"]["nodeId"]
        chooser = self.browser.page("DOM.querySelector", nodeId=document,
                                    selector="#open-files")["nodeId"]
        self.browser.page("DOM.setFileInputFiles", nodeId=chooser, files=[picture])
        self.browser.wait_for("document.getElementById('status').textContent.includes('PATTERN.GIF')"
                              " && !Module.qw.syncing")
        self.reload(keys)
        self.assert_canvas_shows("imported.png")

    def test_opened_pictures_import_with_alt_i(self):
        pictures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pictures")
        files = []
        for name in ("rgb.png", "gif89a-local-table.gif"):
            shutil.copy(os.path.join(pictures, name), self.folder)
            files.append(os.path.join(self.folder, name))
        # The picker lists the GIF first; the PNG is decoded by the browser. The PNG's desktop
        # run comes first, before its screenshot joins the pictures of the folder.
        imports = [("png", "x<alt-i><down><enter><right><right><right><down><enter>"),
                   ("gif", "x<alt-i><enter><right><down><enter>")]
        for kind, keys in imports:
            desktop_screens(keys + SETTLE + f"<shot:imported-{kind}.png>", self.folder)
        self.open()
        document = self.browser.page("DOM.getDocument")["root"]["nodeId"]
        chooser = self.browser.page("DOM.querySelector", nodeId=document,
                                    selector="#open-files")["nodeId"]
        self.browser.page("DOM.setFileInputFiles", nodeId=chooser, files=files)
        self.browser.wait_for("document.getElementById('status').textContent.includes('rgb.png')"
                              " && !Module.qw.syncing")
        for number, (kind, keys) in enumerate(imports):
            with self.subTest(kind):
                # The tile of the import before is unsaved, and the start offers its record: N.
                self.reload(keys if number == 0 else "xn" + keys[1:])
                self.assert_canvas_shows(f"imported-{kind}.png")

    def test_dropped_files_join_the_folder(self):
        elsewhere = tempfile.mkdtemp(prefix="quiltworks-dropped-")
        self.addCleanup(shutil.rmtree, elsewhere, ignore_errors=True)
        tile, notes = os.path.join(elsewhere, "NEWTILE.tsv"), os.path.join(elsewhere, "NOTES.txt")
        shutil.copy(os.path.join(self.folder, "STONE.tsv"), tile)
        shutil.copy(tile, self.folder)
        with open(notes, "w") as file:
            file.write("not a tile")
        desktop_screens("xL" + SETTLE + "<shot:picker.png>", self.folder)
        self.open()
        for kind in ("dragEnter", "dragOver", "drop"):
            self.browser.page("Input.dispatchDragEvent", type=kind, x=200, y=200, data={
                "items": [], "files": [tile, notes], "dragOperationsMask": 1})
        self.browser.wait_for("document.getElementById('status').textContent.includes('NEWTILE.tsv')"
                              " && !Module.qw.syncing")
        self.assertIn("NOTES.txt: only .tsv, .quilt, .gif, .png and .bmp files can be opened",
                      self.browser.evaluate("document.getElementById('status').textContent"))
        self.reload("xL")
        self.assert_canvas_shows("picker.png")

    def test_a_failure_report_rings_the_bell(self):
        short = os.path.join(self.folder, "SHORT.tsv")
        with open(short, "w") as file:
            file.write("1,2,3\r\n")
        keys = [("x", "KeyX", "x", 88), ("l", "KeyL", "l", 76), ("ArrowDown", "ArrowDown", "", 40),
                ("ArrowDown", "ArrowDown", "", 40), ("Enter", "Enter", "\r", 13)]
        # The report takes no idle requests: its shot comes straight after the key.
        desktop_screens("xL<down><down><enter><shot:report.png>", self.folder)
        self.open()
        self.browser.evaluate("""(() => {
            window.tones = 0;
            const make = AudioContext.prototype.createOscillator;
            AudioContext.prototype.createOscillator = function () {
              window.tones += 1;
              return make.call(this);
            };
        })()""")
        document = self.browser.page("DOM.getDocument")["root"]["nodeId"]
        chooser = self.browser.page("DOM.querySelector", nodeId=document,
                                    selector="#open-files")["nodeId"]
        self.browser.page("DOM.setFileInputFiles", nodeId=chooser, files=[short])
        self.browser.wait_for("document.getElementById('status').textContent.includes('SHORT.tsv')"
                              " && !Module.qw.syncing")
        for key, code, text, key_code in keys:
            self.press_and_wait(dict(key=key, code=code, text=text, key_code=key_code))
        self.assert_canvas_shows("report.png")
        self.assertEqual(self.browser.evaluate("window.tones"), 1)

    def test_the_credits_show_a_tile_of_the_folder_and_their_key_ends_the_program(self):
        self.open("x<esc>Y")
        self.assertEqual(self.browser.evaluate("Module.qw.ended"), None)
        self.browser.press(key="x", code="KeyX", text="x", key_code=88)
        self.browser.wait_for("Module.qw.ended !== null")
        self.assertEqual(self.browser.evaluate("Module.qw.ended"), 0)
        self.assertIn("The editor has ended.",
                      self.browser.evaluate("document.getElementById('status').textContent"))

    def test_the_title_and_the_leave_question_follow_unsaved_changes(self):
        self.open("x", "BRICK")
        self.assertEqual(self.browser.evaluate("document.title"), "BRICK - Quiltworks")
        self.press_and_wait(dict(key=" ", code="Space", text=" ", key_code=32))
        self.assertEqual(self.browser.evaluate("document.title"), "*BRICK - Quiltworks")
        # With a change unsaved, leaving asks; declined, the page stays.
        self.browser.dialogs.clear()
        self.browser.accept_dialogs = False
        try:
            self.browser.navigate("about:blank")
            self.browser.wait_for("document.title === '*BRICK - Quiltworks'")
        finally:
            self.browser.accept_dialogs = True
        self.assertEqual([kind for kind, _ in self.browser.dialogs], ["beforeunload"])
        self.press_and_wait(dict(key="s", code="KeyS", text="s", key_code=83))
        self.assertEqual(self.browser.evaluate("document.title"), "BRICK - Quiltworks")
        # Saved, it leaves without a question.
        self.browser.dialogs.clear()
        self.browser.navigate("about:blank")
        self.browser.wait_for("location.href === 'about:blank'")
        self.assertEqual(self.browser.dialogs, [])

    def test_ctrl_z_undoes_and_ctrl_y_or_ctrl_shift_z_redo(self):
        presses = [
            ("drawn", dict(key=" ", code="Space", text=" ", key_code=32), "<space>", True),
            ("undone", dict(key="z", code="KeyZ", modifiers=CTRL, key_code=90), "<ctrl-z>", False),
            ("redone", dict(key="Z", code="KeyZ", modifiers=CTRL | SHIFT, key_code=90), "<ctrl-y>",
             True),
            ("undone-again", dict(key="z", code="KeyZ", modifiers=CTRL, key_code=90), "<ctrl-z>",
             False),
            ("redone-again", dict(key="y", code="KeyY", modifiers=CTRL, key_code=89), "<ctrl-y>",
             True),
        ]
        desktop_screens("x" + "".join(f"{token}{SETTLE}<shot:{name}.png>"
                                      for name, _, token, _ in presses), self.folder, "BRICK")
        self.open("x", "BRICK")
        # Listening after the page's own handler: the browser's undo and redo must not run.
        self.browser.evaluate("window.addEventListener('keydown', "
                              "(event) => { window.keyPrevented = event.defaultPrevented; })")
        for name, press, _, unsaved in presses:
            with self.subTest(name):
                self.browser.evaluate("window.keyPrevented = undefined")
                self.press_and_wait(press)
                self.assert_canvas_shows(f"{name}.png")
                self.assertIs(self.browser.evaluate("window.keyPrevented"), True)
                self.assertEqual(self.browser.evaluate("document.title"),
                                 ("*" if unsaved else "") + "BRICK - Quiltworks")

    def test_the_download_buttons_give_the_files_the_desktop_writes(self):
        keys = "x<right> <down> "
        desktop_screens(keys + "ABRICK<enter>Y", self.folder, "BRICK")
        desktop_screens(keys + "S", self.folder, "BRICK")
        # The page's folder holds the examples as they were: nothing was saved. A copy of them,
        # as the export keeps its tileset order beside the tiles.
        examples = os.path.join(tempfile.mkdtemp(prefix="quiltworks-examples-"), "examples")
        self.addCleanup(shutil.rmtree, os.path.dirname(examples), ignore_errors=True)
        shutil.copytree(EXAMPLES, examples)
        for export in (["--export-png", "desktop.png", "BRICK"],
                       ["--export-c", "desktop.h", "BRICK"],
                       ["--export-sheet", "tiles.png", examples]):
            subprocess.run([QUILTWORKS] + export, cwd=self.folder, check=True, timeout=60)
        downloads = tempfile.mkdtemp(prefix="quiltworks-downloads-")
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        self.browser.open_page(own_storage=True)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                          browserContextId=self.browser.context)
        self.reload(keys, "BRICK")
        # Each button, the file it gives and the desktop's file that holds the same.
        buttons = [("tsv", "BRICK.tsv", "BRICK.tsv"), ("bas", "BRICK.bas", "BRICK.bas"),
                   ("png", "BRICK.png", "desktop.png"), ("h", "BRICK.h", "desktop.h"),
                   ("sheet", "tiles.png", "tiles.png"), ("tsx", "tiles.tsx", "tiles.tsx")]
        for kind, name, desktop in buttons:
            self.browser.evaluate(f"document.getElementById('download-{kind}').click()")
            path = os.path.join(downloads, name)
            self.browser.wait_for_file(path)
            expected = os.path.join(self.folder, desktop)
            with self.subTest(kind):
                if name.endswith(".png"):
                    self.assertEqual(read_png_rgb(path), read_png_rgb(expected))
                else:
                    with open(path, "rb") as got, open(expected, "rb") as wanted:
                        self.assertEqual(got.read(), wanted.read())

    def test_the_quilt_header_download_is_the_desktops_header(self):
        # The brick in the first two cells of a new quilt, the second turned a quarter.
        keys = "x<alt-q> <right> >"
        examples = os.path.join(tempfile.mkdtemp(prefix="quiltworks-examples-"), "examples")
        self.addCleanup(shutil.rmtree, os.path.dirname(examples), ignore_errors=True)
        shutil.copytree(EXAMPLES, examples)
        with open(os.path.join(examples, "UNTITLED.quilt"), "wb") as quilt:
            quilt.write(b"quiltworks quilt 1\r\nsize 21 13\r\ncell 0 0 r0 BRICK.tsv\r\n"
                        b"cell 1 0 r90 BRICK.tsv\r\nend\r\n")
        subprocess.run([QUILTWORKS, "--export-c", "desktop.h", "UNTITLED.quilt"], cwd=examples,
                       check=True, timeout=60)
        downloads = tempfile.mkdtemp(prefix="quiltworks-downloads-")
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        self.browser.open_page(own_storage=True)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                          browserContextId=self.browser.context)
        self.reload("x", "BRICK")
        self.browser.evaluate("document.getElementById('download-quilt-h').click()")
        self.browser.wait_for("document.getElementById('status').textContent"
                              ".includes('no quilt is open')")
        self.reload(keys, "BRICK")
        self.browser.evaluate("document.getElementById('download-quilt-h').click()")
        path = os.path.join(downloads, "UNTITLED.h")
        self.browser.wait_for_file(path)
        with open(path, "rb") as got, open(os.path.join(examples, "desktop.h"), "rb") as wanted:
            self.assertEqual(got.read(), wanted.read())

    def test_an_opened_quilt_downloads_as_the_desktop_exports_it(self):
        elsewhere = tempfile.mkdtemp(prefix="quiltworks-uploaded-")
        self.addCleanup(shutil.rmtree, elsewhere, ignore_errors=True)
        quilt = os.path.join(elsewhere, "TOWN.quilt")
        with open(quilt, "wb") as file:
            file.write(b"quiltworks quilt 1\r\nsize 3 2\r\ncell 0 0 r0 BRICK.tsv\r\n"
                       b"cell 1 0 r90 GRASS.tsv\r\ncell 2 1 m180 WATER.tsv\r\nend\r\n")
        shutil.copy(quilt, self.folder)
        for export in (["--export-png", "desktop.png", "TOWN.quilt"],
                       ["--export-tmx", "desktop.tmx", "TOWN.quilt"]):
            subprocess.run([QUILTWORKS] + export, cwd=self.folder, check=True, timeout=60)
        downloads = tempfile.mkdtemp(prefix="quiltworks-downloads-")
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        self.browser.open_page(own_storage=True)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                          browserContextId=self.browser.context)
        self.reload("x")
        # No quilt is open yet: the buttons say so and give nothing.
        self.browser.evaluate("document.getElementById('download-quilt-png').click()")
        self.browser.wait_for("document.getElementById('status').textContent"
                              ".includes('no quilt is open')")
        self.choose_files(quilt)
        self.browser.wait_for("document.getElementById('status').textContent"
                              ".includes('In the folder now: TOWN.quilt') && !Module.qw.syncing")
        self.press_and_wait(dict(key="q", code="KeyQ", modifiers=ALT, key_code=81))
        self.press_keys("L<enter>")
        # Each button, the file it gives and the desktop's that holds the same; the page's map
        # names the page's tileset download.
        for kind, name, desktop in (("quilt", "TOWN.quilt", "TOWN.quilt"),
                                    ("quilt-png", "TOWN.png", "desktop.png"),
                                    ("quilt-tmx", "TOWN.tmx", "desktop.tmx")):
            self.browser.evaluate(f"document.getElementById('download-{kind}').click()")
            path = os.path.join(downloads, name)
            self.browser.wait_for_file(path)
            with self.subTest(kind):
                if name.endswith(".png"):
                    self.assertEqual(read_png_rgb(path), read_png_rgb(os.path.join(self.folder,
                                                                                   desktop)))
                    continue
                with open(path, "rb") as got, open(os.path.join(self.folder, desktop), "rb") as wanted:
                    expected = wanted.read().replace(b'source="desktop-tiles.tsx"',
                                                     b'source="tiles.tsx"')
                    self.assertEqual(got.read(), expected)
        # E writes the quilt's files into the page's folder, kept there as a save is.
        self.press_keys("E")
        self.browser.wait_for("!Module.qw.syncing")
        self.reload("x")
        for name in ("TOWN.tmx", "TOWN-tiles.tsx", "TOWN-tiles.png", "TOWN.png"):
            with self.subTest(name):
                self.assertIsNotNone(self.folder_file(name))
        written = os.path.join(downloads, "written.png")
        with open(written, "wb") as file:
            file.write(self.folder_file("TOWN.png"))
        self.assertEqual(read_png_rgb(written), read_png_rgb(os.path.join(self.folder,
                                                                          "desktop.png")))

    def test_a_tile_saved_under_a_new_name_opens_after_a_reload(self):
        desktop_screens("x<right> <right> ANEWONE<enter>N", self.folder)
        desktop_screens(f"x{SETTLE}<shot:new.png>", self.folder, "NEWONE")
        self.open("x<right> <right> ANEWONE<enter>N")
        self.reload("x", "NEWONE")
        self.assert_canvas_shows("new.png")

    def test_a_screen_waiting_for_a_key_does_not_wake(self):
        for keys in ("x", "<f1>", "x<f4>", "x<f8>", "xL", "x<f6><right>", "x<tab>"):
            with self.subTest(keys):
                self.open(keys)
                sleeps = self.browser.evaluate("Module.qw.sleeps")
                time.sleep(1)
                self.assertEqual(self.browser.evaluate("Module.qw.sleeps"), sleeps)

    def click(self, selector):
        """A real click in the middle of the element, as a user's."""
        x, y = self.browser.evaluate(f"""(() => {{
            const box = document.querySelector('{selector}').getBoundingClientRect();
            return [box.x + box.width / 2, box.y + box.height / 2];
        }})()""")
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                              clickCount=1)

    def test_the_full_screen_button_fills_the_display_with_the_screen_alone(self):
        self.open("x")
        self.click("#full-screen")
        self.browser.wait_for("document.fullscreenElement && "
                              "document.fullscreenElement.id === 'screen-area'")
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "screen")
        self.click("#screen")
        self.browser.press(key="Enter", code="Enter", modifiers=ALT, key_code=13)
        self.browser.wait_for("!document.fullscreenElement")

    def test_the_screen_takes_the_largest_whole_scale_that_fits(self):
        self.open("x")
        for width, height in ((1280, 900), (700, 500), (2000, 800), (500, 1000)):
            with self.subTest(f"{width}x{height}"):
                self.browser.page("Emulation.setDeviceMetricsOverride", width=width,
                                  height=height, deviceScaleFactor=1, mobile=False)
                self.browser.wait_for("document.getElementById('screen').getBoundingClientRect()"
                                      f".width && innerWidth === {width}")
                time.sleep(0.2)  # the resize observer runs after layout
                area, screen = self.browser.evaluate("""(() => {
                    const area = document.getElementById('screen-area').getBoundingClientRect();
                    const screen = document.getElementById('screen').getBoundingClientRect();
                    return [[area.width, area.height], [screen.width, screen.height]];
                })()""")
                scale = screen[0] / 320
                self.assertEqual(scale, int(scale))
                self.assertEqual(screen[1], 200 * scale)
                self.assertLessEqual(screen[0], area[0])
                self.assertLessEqual(screen[1], area[1])
                self.assertTrue(320 * (scale + 1) > area[0] or 200 * (scale + 1) > area[1])
        self.browser.page("Emulation.clearDeviceMetricsOverride")

    # Phones and tablets: the touch screen and the on-screen keys.

    def open_on_touch_device(self, width, height, keys=""):
        self.browser.open_page(own_storage=True)
        self.browser.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=True)
        self.browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.reload(keys)
        self.addCleanup(self.browser.page, "Emulation.setTouchEmulationEnabled", enabled=False)
        self.addCleanup(self.browser.page, "Emulation.clearDeviceMetricsOverride")

    def screen_point(self, x, y):
        """The page position of the middle of pixel (x, y) of the 320 x 200 screen."""
        left, top, width, height = self.browser.evaluate("""(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return [box.x, box.y, box.width, box.height];
        })()""")
        return left + (x + 0.5) * width / 320, top + (y + 0.5) * height / 200

    def element_point(self, selector):
        return self.browser.evaluate(f"""(() => {{
            const box = document.querySelector('{selector}').getBoundingClientRect();
            return [box.x + box.width / 2, box.y + box.height / 2];
        }})()""")

    def touch(self, kind, point=None):
        points = [] if point is None else [{"x": point[0], "y": point[1]}]
        self.browser.page("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, point, hold=0.0):
        self.touch("touchStart", point)
        time.sleep(hold)
        self.touch("touchEnd")
        time.sleep(0.1)

    def tap_and_wait(self, point, hold=0.0):
        waits = self.key_waits()
        self.tap(point, hold)
        self.wait_for_key(after=waits)

    def test_a_touch_only_session_on_a_phone_goes_from_the_splash_screen_to_a_saved_tile(self):
        # A tap passes the splash screen, one fast drag sets a whole row, a long press on the
        # strip picks the background colour and a tap the drawing colour, a tap sets a cell;
        # the keyboard button types S and the name, the on-screen keys answer the rest.
        desktop_screens("<click:10,10><drag:86,47;159,47><rclick:51,166><click:16,183>"
                        f"<click:97,22>{SETTLE}<shot:touched.png>sTOUCH<enter>n", self.folder)
        self.open_on_touch_device(390, 844)
        self.assertTrue(self.browser.evaluate("!document.getElementById('key-bar').hidden"),
                        "the on-screen keys show by default on a touch device")
        self.tap_and_wait(self.screen_point(10, 10))
        waits = self.key_waits()
        self.touch("touchStart", self.screen_point(86, 47))
        self.touch("touchMove", self.screen_point(159, 47))
        self.touch("touchEnd")
        self.wait_for_key(after=waits)
        self.tap_and_wait(self.screen_point(51, 166), hold=0.8)
        self.tap_and_wait(self.screen_point(16, 183))
        self.tap_and_wait(self.screen_point(97, 22))
        self.assert_canvas_shows("touched.png")  # the long press picked the background colour
        self.tap(self.element_point("#keyboard-button"))
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
        for text in ("s", "T", "O", "U", "C", "H"):
            waits = self.key_waits()
            self.browser.page("Input.insertText", text=text)
            self.wait_for_key(after=waits)
        self.tap_and_wait(self.element_point("#key-bar [data-code=Enter]"))
        self.tap_and_wait(self.element_point("#key-bar [data-code=KeyN]"))
        saved = self.browser.evaluate("Array.from(FS.readFile('/tiles/TOUCH.tsv'))")
        with open(os.path.join(self.folder, "TOUCH.tsv"), "rb") as desktop:
            self.assertEqual(bytes(saved), desktop.read())

    def test_the_picture_fills_the_width_of_a_phone_and_a_tablet_above_the_controls(self):
        for width, height in ((390, 844), (768, 1024)):
            with self.subTest(f"{width}x{height}"):
                self.open_on_touch_device(width, height, "x")
                time.sleep(0.2)  # the resize observer runs after layout
                boxes = self.browser.evaluate("""(() => {
                    const box = (id) => {
                        const b = document.getElementById(id).getBoundingClientRect();
                        return [b.left, b.top, b.right, b.bottom];
                    };
                    return {screen: box('screen'), keys: box('key-bar'), tools: box('tools'),
                            scrollWidth: document.documentElement.scrollWidth};
                })()""")
                left, top, right, bottom = boxes["screen"]
                self.assertEqual((left, right), (0, width))
                self.assertAlmostEqual(bottom - top, width * 200 / 320, delta=0.5)
                self.assertGreaterEqual(boxes["keys"][1], bottom, "the keys are below the picture")
                self.assertGreaterEqual(boxes["tools"][1], boxes["keys"][3],
                                        "the page's controls are below the keys")
                self.assertLessEqual(boxes["scrollWidth"], width)

    def test_each_on_screen_key_gives_the_key_it_names(self):
        buttons = [("ArrowUp", "<up>"), ("ArrowDown", "<down>"), ("ArrowRight", "<right>"),
                   ("ArrowLeft", "<left>"), ("Space", "<space>"), ("Backspace", "<bs>"),
                   ("Tab", "<tab>"), ("ArrowRight", "<right>"), ("Enter", "<enter>"),
                   ("Escape", "<esc>"), ("KeyN", "n"), ("F2", "<f2>"), ("F3", "<f3>"),
                   ("F5", "<f5>"), ("F7", "<f7>"), ("F4", "<f4>"), ("Escape", "<esc>"),
                   ("F8", "<f8>"), ("Escape", "<esc>"), ("F1", "<f1>"), ("Enter", "<enter>"),
                   ("Enter", "<enter>"), ("Enter", "<enter>"), ("F6", "<f6>"), ("Escape", "<esc>"), ("KeyY", "y")]
        script = f"x{SETTLE}<shot:keys-0.png>" + "".join(
            f"{token}{SETTLE}<shot:keys-{i + 1}.png>" for i, (_, token) in enumerate(buttons))
        desktop_screens(script, self.folder)
        self.open_on_touch_device(768, 1024)
        self.tap_and_wait(self.screen_point(10, 10))
        self.assert_canvas_shows("keys-0.png")
        for i, (code, token) in enumerate(buttons):
            with self.subTest(token):
                self.tap_and_wait(self.element_point(f"#key-bar [data-code={code}]"))
                self.assert_canvas_shows(f"keys-{i + 1}.png")

    def test_the_on_screen_keys_can_be_shown_and_hidden_without_a_touch_screen(self):
        self.open("x")
        hidden = "document.getElementById('key-bar').hidden"
        self.assertTrue(self.browser.evaluate(hidden), "no on-screen keys without touch")
        self.click("#key-bar-toggle")
        self.assertFalse(self.browser.evaluate(hidden))
        self.click("#key-bar [data-code=ArrowRight]")
        self.click("#key-bar [data-code=Space]")
        desktop_screens(f"x<right><space>{SETTLE}<shot:shown.png>", self.folder)
        self.wait_for_key()
        self.assert_canvas_shows("shown.png")
        self.click("#key-bar-toggle")
        self.assertTrue(self.browser.evaluate(hidden))

    def test_the_mouse_draws_and_picks_as_in_the_window(self):
        # Moves that come faster than the editor takes them are merged, so each drag is straight:
        # merged or not, it sets the same cells.
        script = "<click:10,10><drag:86,47;120,47;159,47><drag:130,11;130,30;130,84>" \
                 "<rclick:51,166><click:16,183><click:97,22><rclick:86,47>"
        desktop_screens(f"{script}{SETTLE}<shot:mouse.png>", self.folder)
        self.open()

        def click(button, point):
            return [("mousePressed", button, point), ("mouseReleased", button, point)]

        def drag(*points):
            return ([("mousePressed", "left", points[0])] +
                    [("mouseMoved", "left", point) for point in points[1:]] +
                    [("mouseReleased", "left", points[-1])])

        for kind, button, point in (
                click("left", (10, 10)) + drag((86, 47), (120, 47), (159, 47)) +
                drag((130, 11), (130, 30), (130, 84)) + click("right", (51, 166)) +
                click("left", (16, 183)) + click("left", (97, 22)) + click("right", (86, 47))):
            x, y = self.screen_point(*point)
            pressed = {"left": 1, "right": 2}[button] if kind != "mouseReleased" else 0
            self.browser.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                              buttons=pressed, clickCount=1)
        time.sleep(0.3)
        self.wait_for_key()
        self.assert_canvas_shows("mouse.png")

    def test_the_wheel_steps_the_drawing_colour(self):
        desktop_screens(f"x<wheel:+1><wheel:+1><wheel:-1><wheel:-1><wheel:-1>{SETTLE}"
                        "<shot:wheel.png>", self.folder)
        self.open("x")
        x, y = self.screen_point(100, 100)
        for delta in (-100, -100, 100, 100, 100):
            self.browser.page("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y,
                              deltaX=0, deltaY=delta)
        time.sleep(0.3)
        self.wait_for_key()
        self.assert_canvas_shows("wheel.png")

    def test_the_keys_button_lists_the_key_table_of_the_readme(self):
        with open(os.path.join(os.path.dirname(EXAMPLES), "README.md"), encoding="utf-8") as f:
            readme = f.read()
        table = readme.split("<!-- key table -->")[1].split("<!-- end of key table -->")[0]
        rows = [[cell.strip() for cell in line.strip().strip("|").split(" | ")]
                for line in table.strip().splitlines()[2:]]
        self.open("x")
        self.click("#keys-button")
        self.assertTrue(self.browser.evaluate("document.getElementById('key-list').open"))
        listed = self.browser.evaluate("""Array.from(
            document.querySelectorAll('#key-list tbody tr'),
            (row) => Array.from(row.cells, (cell) => cell.textContent))""")
        self.assertEqual(listed, rows)

    def test_the_page_has_the_programs_icon(self):
        icon = os.path.join(os.path.dirname(QUILTWORKS), "share", "icons", "32x32", "apps",
                            "quiltworks.png")
        self.open("x")
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('link[rel=icon]').getAttribute('href')"), "favicon.png")
        self.assertEqual(read_png_rgb(os.path.join(PAGE, "favicon.png")), read_png_rgb(icon))

    # The browser's storage, which other tabs share and which may be slow, full or silent.

    def stored_records(self):
        """The tab's records as its folder has them and as the browser's storage keeps them:
        (name, bytes) pairs, the store's under this tab's key."""
        return self.browser.evaluate("""new Promise((resolve, reject) => {
            const local = FS.readdir('/recovery').filter((name) => !name.startsWith('.'))
                .map((name) => [name, Array.from(FS.readFile('/recovery/' + name))]).sort();
            const opening = indexedDB.open('/recovery');
            opening.onerror = () => reject(opening.error);
            opening.onsuccess = () => {
              const prefix = '/recovery/' + sessionStorage.getItem('quiltworks-tab') + '/';
              const range = IDBKeyRange.bound(prefix, prefix + '\\uffff');
              const files = opening.result.transaction(['FILE_DATA']).objectStore('FILE_DATA');
              const records = files.getAll(range);
              const keys = files.getAllKeys(range);
              keys.onsuccess = () => resolve([local, keys.result.map((key, i) =>
                  [key.slice(prefix.length), Array.from(records.result[i].contents)]).sort()]);
            };
        })""")

    def test_scripts_of_changes_and_their_undoing_keep_the_records_without_an_error(self):
        # All up and all down in a random order, as fast as the program takes them: the record
        # comes and goes while earlier ones are still being stored.
        for seed in range(6):
            with self.subTest(seed=seed):
                keys = "x" + "".join(random.Random(seed).choice("WQ") for _ in range(300))
                self.open(keys)
                self.assertNotIn("could not be kept", self.status())
                local, stored = self.stored_records()
                self.assertEqual(local, stored)

    def test_each_tab_keeps_its_own_records_of_unsaved_tiles(self):
        # A tab's change to BRICK, and a second tab's to its untitled tile; each reload offers
        # its own tab's record. The desktop's references keep a record folder each, since a start
        # without a tile there offers every record of the folder.
        changes = [("first", "BRICK", " "), ("second", "", "<right><right> ")]
        for name, tile, change in changes:
            records = tempfile.mkdtemp(prefix="quiltworks-web-test-records-")
            self.addCleanup(shutil.rmtree, records, ignore_errors=True)
            desktop_screens("x" + change, self.folder, tile, records)
            desktop_screens(f"xy{SETTLE}<shot:{name}.png>", self.folder, tile, records)
        self.open("x", "BRICK")
        tabs = [self.browser.session, self.browser.open_tab_beside()]
        self.reload("x")
        for tab, (_, _, change) in zip(tabs, changes):
            self.browser.session = tab
            self.press_keys(change)
        for tab, (name, tile, _) in zip(tabs, changes):
            with self.subTest(name):
                self.browser.session = tab
                self.reload("x", tile)
                self.press_and_wait(dict(key="y", code="KeyY", text="y", key_code=89))
                self.assert_canvas_shows(f"{name}.png")

    def test_a_duplicated_tab_takes_records_of_its_own(self):
        desktop_screens(f"x{SETTLE}<shot:untitled.png>", self.folder)
        self.open("x ")
        first = self.browser.evaluate("sessionStorage.getItem('quiltworks-tab')")
        # A duplicate starts with a copy of the tab's session storage, its name included.
        self.browser.open_tab_beside()
        copy = self.browser.page("Page.addScriptToEvaluateOnNewDocument", source=(
            f"if (!sessionStorage.getItem('copied')) {{ sessionStorage.setItem('copied', '1');"
            f" sessionStorage.setItem('quiltworks-tab', {first!r}); }}"))
        self.addCleanup(self.browser.page, "Page.removeScriptToEvaluateOnNewDocument",
                        identifier=copy["identifier"])
        self.reload("x")  # the first tab's record is not offered here
        self.assert_canvas_shows("untitled.png")
        self.assertNotEqual(self.browser.evaluate("sessionStorage.getItem('quiltworks-tab')"),
                            first)

    def test_a_record_kept_as_earlier_builds_kept_them_is_offered(self):
        records = tempfile.mkdtemp(prefix="quiltworks-web-test-records-")
        self.addCleanup(shutil.rmtree, records, ignore_errors=True)
        desktop_screens("x ", self.folder, "BRICK", records)
        desktop_screens("x<shot:question.png>", self.folder, "BRICK", records)
        self.open("x ", "BRICK")
        # The tab's record, moved to where earlier builds kept every tab's records.
        self.assertEqual(1, self.browser.evaluate("""new Promise((resolve, reject) => {
            const opening = indexedDB.open('/recovery');
            opening.onsuccess = () => {
              const prefix = '/recovery/' + sessionStorage.getItem('quiltworks-tab') + '/';
              const range = IDBKeyRange.bound(prefix, prefix + '\\uffff');
              const transaction = opening.result.transaction(['FILE_DATA'], 'readwrite');
              const files = transaction.objectStore('FILE_DATA');
              const keys = files.getAllKeys(range);
              const values = files.getAll(range);
              values.onsuccess = () => {
                keys.result.forEach((key, i) => files.put(
                    values.result[i], '/recovery/' + key.slice(prefix.length)));
                files.delete(range);
              };
              transaction.oncomplete = () => resolve(keys.result.length);
              transaction.onabort = () => reject(transaction.error);
            };
        })"""))
        self.browser.open_tab_beside()
        self.reload("x", "BRICK")
        self.assert_canvas_shows("question.png")

    def test_the_first_picture_comes_before_the_storage_answers_and_nothing_is_missed(self):
        records = tempfile.mkdtemp(prefix="quiltworks-web-test-records-")
        self.addCleanup(shutil.rmtree, records, ignore_errors=True)
        desktop_screens("x ", self.folder, "BRICK", records)
        desktop_screens("x<shot:question.png>", self.folder, "BRICK", records)
        self.open("x ", "BRICK")  # leaves a record of the unsaved tile; a reload offers it
        # Every database the page opens answers only once the test lets it.
        hold = self.browser.page("Page.addScriptToEvaluateOnNewDocument", source="""(() => {
            const held = [];
            window.storageOpens = 0;
            window.releaseStorage = () => {
              window.storageReleased = true;
              held.splice(0).forEach((answer) => answer());
            };
            const open = IDBFactory.prototype.open;
            IDBFactory.prototype.open = function (...names) {
              const request = open.apply(this, names);
              window.storageOpens += 1;
              let handler = null;
              Object.defineProperty(request, 'onsuccess', {
                set(value) { handler = value; }, get() { return handler; }});
              request.addEventListener('success', (event) => {
                const answer = () => { if (handler) handler.call(request, event); };
                if (window.storageReleased) answer(); else held.push(answer);
              });
              return request;
            };
        })()""")
        self.addCleanup(self.browser.page, "Page.removeScriptToEvaluateOnNewDocument",
                        identifier=hold["identifier"])
        query = urllib.parse.urlencode({"keys": "", "tile": "BRICK"})
        self.browser.navigate(self.server.origin + "/index.html?" + query)
        self.browser.wait_for("typeof Module === 'object' && Module.qw && "
                              "Module.qw.firstFrameAt !== null")
        self.assertTrue(self.browser.evaluate("window.storageOpens > 0 && !window.storageReleased"))
        self.assertTrue(self.browser.evaluate("Module.qw.syncing"))
        # A key while the folders are still being read waits for them: the record is offered.
        self.browser.press(**next(presses_of("x")))
        self.browser.evaluate("window.releaseStorage()")
        self.wait_for_key()
        self.assert_canvas_shows("question.png")
        self.assertEqual(self.folder_file("BRICK.tsv"), self.example("BRICK.tsv"))

    def test_a_storage_that_refuses_or_never_answers_fails_the_save_and_nothing_waits(self):
        # A full storage aborts a write only as it commits; a silent one never ends it.
        failing = {
            "full": """(() => {
                const put = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function (...values) {
                  const request = put.apply(this, values);
                  Object.defineProperty(this.transaction, 'error', {value: new DOMException(
                      'The quota has been exceeded.', 'QuotaExceededError')});
                  this.transaction.abort();
                  return request;
                };
            })()""",
            "silent": """(() => {
                Module.qw.storeTimeout = 1000;
                const begin = IDBDatabase.prototype.transaction;
                IDBDatabase.prototype.transaction = function (...values) {
                  const transaction = begin.apply(this, values);
                  if (values[1] === 'readwrite') {
                    for (const event of ['oncomplete', 'onabort', 'onerror']) {
                      Object.defineProperty(transaction, event, {set() {}});
                    }
                  }
                  return transaction;
                };
            })()""",
        }
        told = {"full": "Disk full (61)", "silent": "Device I/O error (57)"}
        downloads = tempfile.mkdtemp(prefix="quiltworks-downloads-")
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        for kind, patch in failing.items():
            with self.subTest(kind):
                self.browser.open_page(own_storage=True)
                self.browser.call("Browser.setDownloadBehavior", behavior="allow",
                                  downloadPath=downloads, browserContextId=self.browser.context)
                self.reload("x", "BRICK")
                self.browser.evaluate(patch)
                self.press_keys("<right> ")  # the record of the change cannot be kept either
                self.browser.evaluate("document.getElementById('download-tsv').click()")
                self.browser.wait_for_file(os.path.join(downloads, "BRICK.tsv"))
                os.remove(os.path.join(downloads, "BRICK.tsv"))
                self.press_keys("S")
                self.assertIn(told[kind], self.status())
                self.assertEqual(self.browser.evaluate("document.title"), "*BRICK - Quiltworks")
                if kind == "full":
                    self.assertEqual(self.folder_file("BRICK.tsv"), self.example("BRICK.tsv"))

    def test_s_and_a_ask_before_writing_over_a_file_another_tab_saved(self):
        # The second tab saves BRICK, and a new tile as NEWONE, after the first has read the
        # folder; the first tab's S of BRICK and A as NEWONE then ask, and N keeps the file.
        saves = [("BRICK", "x", " S", "<right> S"), ("NEWONE.tsv", "x", "ANEWONE<enter>N",
                                                     "<right> ANEWONE<enter>N")]
        for name, start, second, first in saves:
            with self.subTest(name):
                self.open(start, "BRICK")
                first_tab = self.browser.session
                second_tab = self.browser.open_tab_beside()
                self.reload(start, "BRICK")
                self.press_keys(second)
                file = name if name.endswith(".tsv") else name + ".tsv"
                kept = self.folder_file(file)
                self.browser.session = first_tab
                self.press_keys(first + "N")
                self.assertEqual(self.folder_file(file), kept)
                self.assertTrue(self.browser.evaluate("Module.qw.unsaved"))

    # What an address may do.

    def test_address_shots_and_states_only_add_new_files_to_the_folder(self):
        refused = [("x<shot:QUILT.gif>", "only a new file"), ("x<state:quilt.GIF>", "only a new file"),
                   ("x<shot:../recovery/junk>", "only a plain name"),
                   ("x<state:.hidden>", "only a plain name"),
                   ("x<shot:new.png><idle><shot:NEW.png>", "only a new file")]
        self.open()
        for keys, told in refused:
            with self.subTest(keys):
                self.reload(keys)
                self.assertIn(told, self.status())
                self.assertIn("the keyboard alone is used", self.status())
        self.assertEqual(self.folder_file("QUILT.gif"), self.example("QUILT.gif"))
        self.assertIsNone(self.folder_file("new.png"))
        self.assertFalse(self.browser.evaluate(
            "FS.readdir('/recovery').some((name) => name.includes('junk'))"))
        desktop_screens(f"x{SETTLE}<shot:new.png>", self.folder)
        self.browser.navigate(self.server.origin + "/index.html?" + urllib.parse.urlencode(
            {"keys": f"x{SETTLE}<shot:new.png>"}))
        question, _ = self.answer_question(True)
        self.assertIn("They also write 1 new file into the folder", question)
        self.wait_for_key()
        self.browser.wait_for("(() => { try { return FS.stat('/tiles/new.png').size > 0; }"
                              " catch (error) { return false; } })()")
        shot = os.path.join(self.folder, "page.png")
        with open(shot, "wb") as file:
            file.write(self.folder_file("new.png"))
        self.assertEqual(read_png_rgb(shot), read_png_rgb(os.path.join(self.folder, "new.png")))

    def test_an_address_script_or_tile_with_a_nul_is_refused_whole(self):
        # Cut at the NUL, the script would play x alone, and the tile would open BRICK.
        desktop_screens(SETTLE + "<shot:splash.png>", self.folder)
        desktop_screens(f"x{SETTLE}<shot:untitled.png>", self.folder)
        self.open()
        for query, told, shot in (("keys=x%00%3Cf8%3E", "keys hold a NUL character", "splash.png"),
                                  ("keys=x&tile=BRICK%00X", "tile name holds a NUL character",
                                   "untitled.png")):
            with self.subTest(query):
                self.browser.navigate(self.server.origin + "/index.html?" + query)
                if "tile" in query:
                    self.answer_question(True)
                self.wait_for_key()
                self.assertFalse(self.browser.evaluate("document.getElementById('question').open"))
                self.assertIn(told, self.status())
                self.assert_canvas_shows(shot)

    def question_seconds(self, keys, padding=0, ends_shown=False):
        """Seconds from the start of a page whose address holds the keys, and as many characters
        more of another field, until its question is open. The address is set as the page
        starts: a server takes no request line so long."""
        start = self.browser.page("Page.addScriptToEvaluateOnNewDocument", source=f"""
            history.replaceState(null, '', '?' + new URLSearchParams({{keys: {json.dumps(keys)},
                                                             padding: {json.dumps("a" * padding)}}}));
            new MutationObserver(() => {{
              const question = document.getElementById('question');
              if (question && question.open && !window.questionOpenedAt) {{
                window.questionOpenedAt = performance.now();
              }}
            }}).observe(document, {{subtree: true, childList: true, attributes: true}});""")
        try:
            self.browser.navigate(self.server.origin + "/index.html")
            self.browser.wait_for("document.getElementById('question').open", timeout=120)
        finally:
            self.browser.page("Page.removeScriptToEvaluateOnNewDocument",
                              identifier=start["identifier"])
        seconds = self.browser.evaluate("questionOpenedAt") / 1000
        if ends_shown:  # scrolled to its end, the box shows the script's last blanks too
            self.browser.wait_for("""(() => {
                const box = document.querySelector('#question .script');
                box.scrollTop = box.scrollHeight;
                return box.lastElementChild.lastElementChild?.textContent === 'SP';
            })()""", what="the script's end")
        self.answer_question(False)
        self.wait_for_key()
        return seconds

    def test_a_long_address_script_is_asked_about_at_once(self):
        self.open()
        # A megabyte of keys, a blank after every seventh character, and one of marks alone,
        # against a short script in an address as long: a long address alone costs the browser
        # time. As a ratio in the same run, so that a loaded machine slows both alike: about 2.5
        # on a quiet machine, where a question that grew faster than the script would take
        # hundreds of times as long.
        short = self.question_seconds("x", padding=1 << 20)
        for keys in (("<right> " * 131072), " " * (1 << 20)):
            with self.subTest(keys[:8]):
                self.assertLess(self.question_seconds(keys, ends_shown=True) / short, 8.0)

    def test_an_upload_name_the_folder_cannot_list_is_refused(self):
        downloads = tempfile.mkdtemp(prefix="quiltworks-downloads-")
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        self.browser.open_page(own_storage=True)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                          browserContextId=self.browser.context)
        self.reload("x")
        # 304 characters, 255 bytes of UTF-8 and 256.
        for name, kept in (("A" * 300 + ".tsv", False), ("\u00e9" * 123 + "ABCDE.tsv", True),
                           ("\u00e9" * 124 + "ABCD.tsv", False)):
            with self.subTest(len(name.encode())):
                self.browser.evaluate(f"keepFiles([new File([new Uint8Array("
                                      f"{list(self.example('STONE.tsv'))})], {name!r})])")
                self.browser.wait_for("!Module.qw.syncing")
                if kept:
                    self.assertIn("In the folder now", self.status())
                    self.assertEqual(self.folder_file(name), self.example("STONE.tsv"))
                else:
                    self.assertIn("the name is longer than the 255 bytes", self.status())
                    self.assertIsNone(self.folder_file(name))
        # The name kept is one the program lists: its tile is in the tileset.
        self.browser.evaluate("document.getElementById('download-tsx').click()")
        tileset = os.path.join(downloads, "tiles.tsx")
        self.browser.wait_for_file(tileset)
        with open(tileset, encoding="utf-8") as file:
            self.assertIn("\u00e9" * 123 + "ABCDE", file.read())

def main():
    required = bool(os.environ.get("QUILTWORKS_REQUIRE_WEB"))
    missing = None
    if not os.path.exists(os.path.join(PAGE, "quiltworks.wasm")):
        missing = f"no web build in {PAGE} (make web)"
    elif find_chromium() is None:
        missing = "no Chromium installed"
    if missing:
        print(("FAILED: " if required else "SKIPPED: ") + missing)
        return 1 if required else SKIP
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
