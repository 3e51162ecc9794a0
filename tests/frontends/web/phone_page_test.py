"""The browser version on phones and tablets, in headless Chromium with touch emulation.

    phone_page_test.py PAGE_FOLDER QUILTWORKS EXAMPLES

Exits 77 (a skip for ctest) when the page has not been built or no Chromium is installed,
unless QUILTWORKS_REQUIRE_WEB is set.
"""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_chromium  # noqa: E402
import web_page_test as page_test  # noqa: E402
from web_page_test import PAGE, SETTLE, copy_of_examples, desktop_screens, main  # noqa: E402

# Portrait and landscape phones, a small phone sideways, a tablet both ways.
SIZES = ((390, 844), (844, 390), (667, 375), (768, 1024), (1024, 768))

# Every control of the page, as the user finds it.
CONTROLS = "#view-bar button, #key-bar button, #tools button, #tools p, #tools h1"


class PhoneTest(unittest.TestCase):
    browser = None
    server = None

    # The page's helpers: opening it, waiting for keys, comparing pictures.
    open_on_touch_device = page_test.PageTest.open_on_touch_device
    reload = page_test.PageTest.reload
    answer_question = page_test.PageTest.answer_question
    wait_for_key = page_test.PageTest.wait_for_key
    key_waits = page_test.PageTest.key_waits
    assert_canvas_shows = page_test.PageTest.assert_canvas_shows
    screen_point = page_test.PageTest.screen_point
    element_point = page_test.PageTest.element_point
    touch = page_test.PageTest.touch
    tap = page_test.PageTest.tap
    tap_and_wait = page_test.PageTest.tap_and_wait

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

    def settle(self):
        time.sleep(0.3)  # the resize observer runs after layout

    def unreachable_controls(self):
        """Each control scrolled into view, as a finger would scroll the page: those that are
        then not whole inside the viewport, not the element a touch at their middle meets, or
        whose text overflows their box."""
        return self.browser.evaluate(f"""(() => {{
            const problems = [];
            for (const control of document.querySelectorAll('{CONTROLS}')) {{
              if (control.offsetParent === null) continue;  // not shown
              control.scrollIntoView({{block: 'center', inline: 'center', behavior: 'instant'}});
              const box = control.getBoundingClientRect();
              const name = control.id || control.textContent.trim().slice(0, 20);
              if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 ||
                  box.bottom > innerHeight + 0.5) {{
                problems.push(name + ' lies outside the viewport');
                continue;
              }}
              const hit = document.elementFromPoint(box.left + box.width / 2,
                                                    box.top + box.height / 2);
              if (!control.contains(hit)) problems.push(name + ' is covered by ' + (hit && hit.id));
              if (control.scrollWidth > control.clientWidth + 1 ||
                  control.scrollHeight > control.clientHeight + 1) {{
                problems.push(name + ' cuts its text');
              }}
            }}
            scrollTo(0, 0);
            return problems;
        }})()""")

    def test_every_control_can_be_reached_at_each_size(self):
        for width, height in SIZES:
            with self.subTest(f"{width}x{height}"):
                self.open_on_touch_device(width, height, "x")
                self.settle()
                self.assertEqual(self.unreachable_controls(), [])
                self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"),
                                     width, "the page is wider than the viewport")
                # Without scrolling, the picture and the keys (under it, or beside it on a phone
                # held sideways) show together.
                screen, keys = self.browser.evaluate("""[
                    document.getElementById('screen').getBoundingClientRect().toJSON(),
                    document.getElementById('key-bar').getBoundingClientRect().toJSON()]""")
                self.assertGreater(screen["width"], 0)
                apart = (screen["bottom"] <= keys["top"] + 0.5 or
                         screen["right"] <= keys["left"] + 0.5)
                self.assertTrue(apart, f"the picture {screen} covers the keys {keys}")
                self.assertLessEqual(keys["bottom"], height + 0.5, "the keys are below the fold")
                self.assertLessEqual(screen["bottom"], height + 0.5)

    def test_full_screen_keeps_the_keys_under_the_largest_picture(self):
        for width, height in ((390, 844), (844, 390)):
            with self.subTest(f"{width}x{height}"):
                self.open_on_touch_device(width, height, "x")
                self.browser.evaluate("document.getElementById('full-screen').scrollIntoView()")
                self.tap(self.element_point("#full-screen"))
                self.browser.wait_for("document.fullscreenElement !== null")
                self.settle()
                screen, area, keys = self.browser.evaluate("""['screen', 'screen-area', 'key-bar']
                    .map((id) => document.getElementById(id).getBoundingClientRect().toJSON())""")
                self.assertLessEqual(keys["bottom"], height + 0.5)
                self.assertLessEqual(screen["bottom"], keys["top"] + 0.5)
                # The picture touches the area it has on one side or the other.
                fills = (abs(screen["width"] - area["width"]) < 1 or
                         abs(screen["height"] - area["height"]) < 1)
                self.assertTrue(fills, f"the picture {screen} does not fill its area {area}")
                self.browser.evaluate("document.exitFullscreen()")
                self.browser.wait_for("document.fullscreenElement === null")

    def test_the_bars_keys_give_the_codes_of_the_keyboard(self):
        # A pixel set first shows what the shifts and undo do; Alt+I opens the picture picker,
        # which ESC leaves, and Alt+Q the quilt, which ESC leaves too; Ctrl+S comes last, as
        # whatever it opens would take the keys after it.
        buttons = [("[data-code=ArrowRight]:not([data-alt])", "<right>"),
                   ("[data-code=Space]", "<space>"),
                   ("[data-code=ArrowLeft][data-alt]", "<alt-left>"),
                   ("[data-code=ArrowDown][data-alt]", "<alt-down>"),
                   ("[data-code=ArrowRight][data-alt]", "<alt-right>"),
                   ("[data-code=ArrowUp][data-alt]", "<alt-up>"),
                   ("[data-code=KeyZ][data-ctrl]", "<ctrl-z>"),
                   ("[data-code=KeyZ][data-ctrl]", "<ctrl-z>"),
                   ("[data-code=KeyY][data-ctrl]", "<ctrl-y>"),
                   ("[data-code=KeyI][data-alt]", "<alt-i>"),
                   ("[data-code=Escape]", "<esc>"),
                   ("[data-code=KeyQ][data-alt]", "<alt-q>"),
                   ("[data-code=Escape]", "<esc>"),
                   ("[data-code=KeyS][data-ctrl]", "<ctrl-s>")]
        # The shots go to a folder of their own, so the pictures Alt+I lists are the page's.
        os.mkdir(os.path.join(self.folder, "shots"))
        script = f"x{SETTLE}<shot:shots/bar-0.png>" + "".join(
            f"{token}{SETTLE}<shot:shots/bar-{i + 1}.png>" for i, (_, token) in enumerate(buttons))
        desktop_screens(script, self.folder)
        self.open_on_touch_device(844, 390)
        self.tap_and_wait(self.screen_point(10, 10))
        self.assert_canvas_shows("shots/bar-0.png")
        for i, (selector, token) in enumerate(buttons):
            with self.subTest(f"{i} {token}"):
                self.tap_and_wait(self.element_point("#key-bar " + selector))
                self.assert_canvas_shows(f"shots/bar-{i + 1}.png")

    def visible(self, x, y):
        """Whether pixel (x, y) of the screen shows in the picture's area."""
        px, py = self.screen_point(x, y)
        area = self.browser.evaluate(
            "document.getElementById('screen-area').getBoundingClientRect().toJSON()")
        return area["left"] <= px < area["right"] and area["top"] <= py < area["bottom"]

    def pan_to(self, x, y):
        """Taps the pan buttons until pixel (x, y) of the screen shows."""
        for _ in range(12):
            if self.visible(x, y):
                return
            px, py = self.screen_point(x, y)
            area = self.browser.evaluate(
                "document.getElementById('screen-area').getBoundingClientRect().toJSON()")
            if px < area["left"]:
                direction = "left"
            elif px >= area["right"]:
                direction = "right"
            elif py < area["top"]:
                direction = "up"
            else:
                direction = "down"
            scrolled = "[screenArea.scrollLeft, screenArea.scrollTop]"
            before = self.browser.evaluate(scrolled)
            self.tap(self.element_point(f"#view-bar [data-pan={direction}]"))
            self.assertNotEqual(self.browser.evaluate(scrolled), before,
                                f"panning {direction} moved nothing")
        self.fail(f"panning never showed pixel {x},{y}")

    def test_zoomed_in_on_a_phone_a_finger_draws_picks_and_long_presses_on_big_cells(self):
        desktop_screens("<click:10,10><click:97,22><rclick:51,166><click:16,183><click:152,77>"
                        f"<drag:87,82;157,82>{SETTLE}<shot:zoomed.png>", self.folder)
        self.open_on_touch_device(390, 844)
        self.tap_and_wait(self.screen_point(10, 10))
        for _ in range(2):
            self.tap(self.element_point("#zoom-in"))
        self.settle()
        cell = self.browser.evaluate(
            "document.getElementById('screen').getBoundingClientRect().width") / 320 * 5
        self.assertGreaterEqual(cell, 24, "a grid cell is too small for a finger")
        self.assertTrue(self.browser.evaluate("document.getElementById('zoom-in').disabled"))
        self.pan_to(97, 22)
        self.tap_and_wait(self.screen_point(97, 22))
        self.pan_to(51, 166)  # down to the palette strip
        self.tap_and_wait(self.screen_point(51, 166), hold=0.8)
        self.pan_to(16, 183)
        self.tap_and_wait(self.screen_point(16, 183))
        self.pan_to(152, 77)  # and back to the grid
        self.tap_and_wait(self.screen_point(152, 77))
        self.pan_to(87, 82)
        self.pan_to(157, 82)
        self.assertTrue(self.visible(87, 82), "the whole row must show for one drag")
        # At a finger's pace and at rest before it lifts: a drag of no time would be a fling,
        # and the browser takes the next tap for the fling's stop.
        waits = self.key_waits()
        self.touch("touchStart", self.screen_point(87, 82))
        for x in range(92, 158, 5):
            self.touch("touchMove", self.screen_point(x, 82))
            time.sleep(0.02)
        self.touch("touchMove", self.screen_point(157, 82))
        time.sleep(0.2)
        self.touch("touchEnd")
        self.wait_for_key(after=waits)
        self.assert_canvas_shows("zoomed.png")
        for _ in range(2):
            self.tap(self.element_point("#zoom-out"))
        self.settle()
        width = self.browser.evaluate(
            "document.getElementById('screen').getBoundingClientRect().width")
        self.assertAlmostEqual(width, 390, delta=0.5)

    def test_a_touch_the_browser_cancels_draws_nothing(self):
        desktop_screens(f"<click:10,10>{SETTLE}<shot:untouched.png>", self.folder)
        self.open_on_touch_device(390, 844)
        self.tap_and_wait(self.screen_point(10, 10))
        self.touch("touchStart", self.screen_point(97, 22))
        self.touch("touchCancel")
        time.sleep(0.8)  # past the long press too
        self.wait_for_key()
        self.assert_canvas_shows("untouched.png")

    def test_a_touch_only_session_draws_undoes_redoes_and_saves(self):
        desktop_screens(f"<click:10,10><click:97,22><click:102,22>{SETTLE}<shot:drawn.png>"
                        f"<ctrl-z>{SETTLE}<shot:undone.png><ctrl-y>{SETTLE}<shot:redone.png>"
                        "sFINGER<enter>n", self.folder)
        self.open_on_touch_device(390, 844)
        for point in ((10, 10), (97, 22), (102, 22)):
            self.tap_and_wait(self.screen_point(*point))
        self.assert_canvas_shows("drawn.png")
        self.tap_and_wait(self.element_point("#key-bar [aria-label^=Undo]"))
        self.assert_canvas_shows("undone.png")
        self.tap_and_wait(self.element_point("#key-bar [aria-label^=Redo]"))
        self.assert_canvas_shows("redone.png")
        self.tap(self.element_point("#keyboard-button"))
        for text in "sFINGER":
            waits = self.key_waits()
            self.browser.page("Input.insertText", text=text)
            self.wait_for_key(after=waits)
        self.tap_and_wait(self.element_point("#key-bar [data-code=Enter]"))
        self.tap_and_wait(self.element_point("#key-bar [data-code=KeyN]"))
        saved = self.browser.evaluate("Array.from(FS.readFile('/tiles/FINGER.tsv'))")
        with open(os.path.join(self.folder, "FINGER.tsv"), "rb") as desktop:
            self.assertEqual(bytes(saved), desktop.read())


class SpokenTest(unittest.TestCase):
    browser = None
    server = None
    setUpClass = classmethod(PhoneTest.setUpClass.__func__)
    tearDownClass = classmethod(PhoneTest.tearDownClass.__func__)
    setUp = PhoneTest.setUp
    open = page_test.PageTest.open
    reload = page_test.PageTest.reload
    answer_question = page_test.PageTest.answer_question
    wait_for_key = page_test.PageTest.wait_for_key
    key_waits = page_test.PageTest.key_waits
    press_and_wait = page_test.PageTest.press_and_wait

    def accessible(self):
        """The accessibility tree's nodes by id, and the id of the live log."""
        nodes = {node["nodeId"]: node for node in
                 self.browser.page("Accessibility.getFullAXTree")["nodes"]}
        log = [key for key, node in nodes.items() if node.get("role", {}).get("value") == "log"]
        self.assertEqual(len(log), 1, "one live log")
        return nodes, log[0]

    def spoken(self):
        nodes, log = self.accessible()
        lines, waiting = [], list(nodes[log].get("childIds", []))
        while waiting:
            node = nodes[waiting.pop(0)]
            if node.get("role", {}).get("value") == "StaticText":
                lines.append(node["name"]["value"])
            else:
                waiting[:0] = node.get("childIds", [])
        return lines

    def test_a_screen_reader_hears_what_each_key_did(self):
        self.open()
        self.browser.page("Accessibility.enable")
        time.sleep(0.1)
        session = [
            (dict(key="x", code="KeyX", text="x", key_code=88),
             "editor screen, drawing colour 15, background colour 21, cell 1 1, colour 0"),
            (dict(key="ArrowRight", code="ArrowRight", key_code=39),
             "cursor right, cell 2 1, colour 0"),
            (dict(key=" ", code="Space", text=" ", key_code=32),
             "set pixel, 1 cell changed, cell 2 1, colour 15"),
            (dict(key="<", code="Comma", text="<", modifiers=page_test.SHIFT, key_code=188),
             "flip X, 2 cells changed, cell 2 1, colour 0"),
            (dict(key="9", code="Digit9", text="9", key_code=57), None),  # nothing changed
            # Trace paints the cell the flip left empty.
            (dict(key="t", code="KeyT", text="t", key_code=84),
             "trace, 1 cell changed, trace on, cell 2 1, colour 15"),
        ]
        # The splash screen is told by its texts as it first waits.
        heard = ["Quiltworks, from, productions, Creates the tiles used with CAVE SIM, "
                 "Press F1 for help or F8 for Options"]
        self.assertEqual(self.spoken(), heard)
        for press, words in session:
            with self.subTest(press["key"]):
                self.press_and_wait(press)
                time.sleep(0.1)
                if words is not None:
                    heard.append(words)
                self.assertEqual(self.spoken(), heard)

    def test_the_screen_and_every_button_have_names(self):
        self.open()
        self.browser.page("Accessibility.enable")
        nodes, _ = self.accessible()
        unnamed = [node for node in nodes.values()
                   if node.get("role", {}).get("value") in ("button", "application", "toolbar")
                   and not node.get("ignored") and not node.get("name", {}).get("value")]
        self.assertEqual(unnamed, [])
        names = {node["name"]["value"] for node in nodes.values()
                 if node.get("role", {}).get("value") == "application"}
        self.assertEqual(len(names), 1)


if __name__ == "__main__":
    sys.exit(main())
