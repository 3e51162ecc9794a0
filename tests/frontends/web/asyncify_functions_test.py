"""scripts/asyncify_functions.py on small programs written here byte by byte: which functions
it finds can wait, and that its check fails for a program with one of them left out."""

import fnmatch
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts"))
import asyncify_functions  # noqa: E402

I32 = 0x7F
CALL, CALL_INDIRECT, I32_CONST, LOCAL_GET, GLOBAL_GET, GLOBAL_SET, DROP, END = (
    0x10, 0x11, 0x41, 0x20, 0x23, 0x24, 0x1A, 0x0B)


def leb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40):
            return bytes(out + bytes([byte]))
        out.append(byte | 0x80)


def vector(items):
    return leb(len(items)) + b"".join(items)


def name(text):
    return leb(len(text)) + text.encode()


def section(number, body):
    return bytes([number]) + leb(len(body)) + body


TYPES = [((), ()), ((I32,), ()), ((I32, I32), ())]  # v, vi, vii
V, VI, VII = range(3)


def program(imports, functions, table, names=True, state_global=False):
    """imports: (script name, type); functions: (name, type, code bytes); table: function
    indices from slot 1. The script beside it names the imports; a state global and the
    stop_unwind export stand for Asyncify's."""
    types = vector([b"\x60" + vector([bytes([p]) for p in params]) +
                    vector([bytes([r]) for r in results]) for params, results in TYPES])
    import_section = vector([name("a") + name("i%d" % i) + b"\x00" + leb(t)
                             for i, (_, t) in enumerate(imports)])
    body = section(1, types) + section(2, import_section)
    body += section(3, vector([leb(t) for _, t, _ in functions]))
    body += section(4, vector([b"\x70\x00" + leb(len(table) + 1)]))
    globals_ = [b"\x7F\x01\x41\x00\x0B"]  # the state
    body += section(6, vector(globals_))
    stop_unwind = len(imports) + len(functions) - 1
    body += section(7, vector([name("stop") + b"\x00" + leb(stop_unwind)]))
    body += section(9, vector([b"\x00\x41\x01\x0B" + vector([leb(f) for f in table])]))
    codes = [vector([]) + code + bytes([END]) for _, _, code in functions]
    body += section(10, vector([leb(len(code)) + code for code in codes]))
    if names:
        entries = [leb(len(imports) + i) + name(n) for i, (n, _, _) in enumerate(functions)]
        subsection = vector(entries)
        body += section(0, name("name") + b"\x01" + leb(len(subsection)) + subsection)
    script = ("var asmLibraryArg={%s};" % ",".join(
        '"i%d":%s' % (i, js) for i, (js, _) in enumerate(imports)) +
        'Module["_asyncify_stop_unwind"]=Module["asm"]["stop"]')
    return b"\0asm\x01\0\0\0" + body, script


def calls(function):
    return bytes([CALL]) + leb(function)


def constant(value):
    return bytes([I32_CONST]) + leb(value)


STATE_READ = bytes([GLOBAL_GET, 0, DROP])
LOADED_TARGET = constant(0) + bytes([0x28, 2, 0])  # i32.load: a target read from memory
# Imports: 0 waits (EM_ASYNC_JS), 1 invokes a vi function (its slot, an argument), 2 does not wait.
IMPORTS = [("__asyncjs__qwSleep", V), ("invoke_vi", VII), ("_emscripten_get_now", V)]
F = len(IMPORTS)  # the first defined function


def functions(instrumented=()):
    """A small program; the names in instrumented read the state, as Asyncify makes them."""
    listed = [
        ("waits", VI, calls(0)),
        ("callsWaits", V, constant(0) + calls(F + 0)),
        ("plain", VI, calls(2)),
        ("invokesWaiting", V, constant(1) + constant(0) + calls(1)),  # slot 1: waits
        ("invokesPlain", V, constant(2) + constant(0) + calls(1)),  # slot 2: plain
        # Calls through its parameter, as Binaryen's merged functions do.
        ("shared", VI, bytes([LOCAL_GET, 0]) + constant(0) + calls(1)),
        ("thunkToWaiting", V, constant(1) + calls(F + 5)),
        ("thunkToPlain", V, constant(2) + calls(F + 5)),
        # An unknown target: whatever slot of its type is kept as a value, here slot 1 alone.
        ("callsUnknown", V, constant(0) + LOADED_TARGET + bytes([CALL_INDIRECT]) + leb(VI) +
         b"\x00"),
        ("callsUnknownOfAnotherType", V, constant(0) + constant(0) + LOADED_TARGET +
         bytes([CALL_INDIRECT]) + leb(VII) + b"\x00"),
        ("keepsSlot", V, constant(1) + bytes([DROP])),
        ("stop", V, constant(0) + bytes([GLOBAL_SET, 0])),
    ]
    return [(n, t, (STATE_READ if n in instrumented else b"") + code) for n, t, code in listed]


TABLE = [F + 0, F + 2]  # slots 1 and 2
WAITING = {"waits", "callsWaits", "invokesWaiting", "shared", "thunkToWaiting", "callsUnknown"}


class AsyncifyFunctionsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, file, wasm_and_script):
        wasm, script = wasm_and_script
        path = os.path.join(self.folder.name, file + ".wasm")
        with open(path, "wb") as out:
            out.write(wasm)
        with open(os.path.join(self.folder.name, file + ".js"), "w") as out:
            out.write(script)
        return path

    def analysed(self):
        return self.write("analysed", program(IMPORTS, functions(), TABLE))

    def test_the_functions_that_can_wait(self):
        module, graph = asyncify_functions.load(self.analysed())
        found = {module.name_of(f) for f in graph.waiting()}
        self.assertEqual(found, WAITING)

    def test_the_list_names_them(self):
        listed = os.path.join(self.folder.name, "list")
        asyncify_functions.write_list(self.analysed(), listed)
        with open(listed) as file:
            self.assertEqual(set(file.read().split(",")), WAITING)

    def test_the_check_fails_for_each_one_left_out_and_passes_with_all(self):
        analysed = self.analysed()
        cases = [(WAITING, 0)] + [(WAITING - {left_out}, 1) for left_out in sorted(WAITING)]
        for instrumented, status in cases:
            with self.subTest(left_out=sorted(WAITING - instrumented)):
                shipped = self.write("shipped", program(IMPORTS, functions(instrumented), TABLE,
                                                        names=False))
                self.assertEqual(asyncify_functions.check(analysed, shipped), status)

    def test_the_check_fails_when_a_function_that_cannot_wait_changed(self):
        changed = functions(WAITING)
        changed[2] = ("plain", VI, calls(2) + calls(2))
        shipped = self.write("shipped", program(IMPORTS, changed, TABLE, names=False))
        self.assertEqual(asyncify_functions.check(self.analysed(), shipped), 1)

    def test_a_name_whose_brackets_binaryen_cannot_pair_is_a_pattern_that_matches_it(self):
        for name_ in ("std::operator<<(std::ostream&, char)", "g<void (*&>(h)", "a<b>::operator>()"):
            with self.subTest(name=name_):
                pattern = asyncify_functions.listed_name(name_)
                self.assertFalse(set("()<>[]{},") & set(pattern), pattern)
                self.assertTrue(fnmatch.fnmatchcase(name_, pattern), pattern)
        self.assertEqual(asyncify_functions.listed_name("f(int, g<char>)"), "f(int, g<char>)")

if __name__ == "__main__":
    unittest.main()
