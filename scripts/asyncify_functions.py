"""Which functions of the page's program can be on the stack while it waits for the browser.

    asyncify_functions.py list ANALYSED.wasm LIST_FILE
    asyncify_functions.py check ANALYSED.wasm PROGRAM.wasm
    asyncify_functions.py finish ANALYSED.wasm PROGRAM.wasm

Each program's script (the .js beside it) names its imports.

Asyncify must instrument every function that can be on the stack when an import that waits is
called. Left to itself it takes any indirect call for one that may wait, which instruments
nearly every function of a C++ program. Here an indirect call whose target is a constant (as
Emscripten's invoke_* imports, through which it calls whatever may throw, mostly are) reaches
that function alone, and any other reaches every function of the table of its type: still
sound, and far narrower.

list: from the program linked with its function names (--profiling-funcs) and nothing
instrumented (-sASYNCIFY_REMOVE=["*"]), writes the names of the functions that can wait, for
-sASYNCIFY_ONLY=["@LIST_FILE"].

check: the program linked with that list must be the analysed one with every function that can
wait instrumented (reading Asyncify's state) and every other unchanged; prints what is not and
fails.

finish: the check; then drops the program's function names, or on a failure the program.

Imports are taken to call no function of the program, but for the invoke_* imports.
"""

import os
import re
import sys

# The imports that wait, by their names in the program's script: those of EM_ASYNC_JS, and
# Emscripten's own (its DEFAULT_ASYNCIFY_IMPORTS; fd_sync waits for a file system's store).
WAITING_IMPORT_PREFIX = "__asyncjs__"
WAITING_IMPORTS = {
    "_emscripten_sleep", "_emscripten_wget", "_emscripten_wget_data", "_emscripten_idb_load",
    "_emscripten_idb_store", "_emscripten_idb_delete", "_emscripten_idb_exists",
    "_emscripten_idb_load_blob", "_emscripten_idb_store_blob", "_SDL_Delay",
    "_emscripten_scan_registers", "_emscripten_lazy_load_code", "_emscripten_fiber_swap",
    "_fd_sync", "__emval_await", "__dlopen_js",
}
# invoke_, the letter of the called function's result and those of its parameters.
INVOKE = re.compile(r"invoke_([vijfd])([ijfd]*)$")
VALUE_TYPES = {"i": 0x7F, "j": 0x7E, "f": 0x7D, "d": 0x7C}


class Reader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def unsigned(self):
        result = shift = 0
        while True:
            byte = self.byte()
            result |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return result

    def signed(self):
        result = shift = 0
        while True:
            byte = self.byte()
            result |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return result - (1 << shift) if byte & 0x40 else result

    def name(self):
        length = self.unsigned()
        text = self.data[self.at:self.at + length].decode("utf-8", "replace")
        self.at += length
        return text

    def skip(self, count):
        self.at += count


class Module:
    """The parts of a WebAssembly module that tell who calls whom; script_names gives the
    script's names of its imports."""

    def __init__(self, data, script_names):
        if data[:4] != b"\0asm":
            raise ValueError("not a WebAssembly program")
        self.data = data
        self.types = []  # (parameters, results)
        self.imports = []  # (module, name, type index) of each imported function
        self.function_types = []  # type index of each defined function
        self.bodies = []  # (start, end) of each defined function's code
        self.table = {}  # table slot -> function
        self.names = {}
        self.exports = {}  # name -> (kind, index)
        self.data_words = set()  # every aligned 32-bit word of the memory's first contents
        reader = Reader(data, 8)
        while reader.at < len(data):
            section = reader.byte()
            end = reader.unsigned() + reader.at
            getattr(self, "_section_%d" % section, lambda reader, end: None)(reader, end)
            reader.at = end
        imported_as = [script_names.get(name, name) for _, name, _ in self.imports]
        self.waiting_imports = {
            index for index, name in enumerate(imported_as)
            if name in WAITING_IMPORTS or name.startswith(WAITING_IMPORT_PREFIX)}
        self.invoked = {index: invoked_signature(name) for index, name in enumerate(imported_as)
                        if INVOKE.match(name)}

    @property
    def imported(self):
        return len(self.imports)

    def defined(self):
        return range(self.imported, self.imported + len(self.bodies))

    def signature(self, function):
        if function < self.imported:
            return self.types[self.imports[function][2]]
        return self.types[self.function_types[function - self.imported]]

    def name_of(self, function):
        if function < self.imported:
            return self.imports[function][1]
        return self.names.get(function, "function %d" % function)

    def _section_0(self, reader, end):
        if reader.name() != "name":
            return
        while reader.at < end:
            kind = reader.byte()
            sub_end = reader.unsigned() + reader.at
            if kind == 1:
                for _ in range(reader.unsigned()):
                    index = reader.unsigned()
                    self.names[index] = reader.name()
            reader.at = sub_end

    def _section_1(self, reader, end):
        for _ in range(reader.unsigned()):
            if reader.byte() != 0x60:
                raise ValueError("a type this reader does not know")
            params = tuple(reader.byte() for _ in range(reader.unsigned()))
            results = tuple(reader.byte() for _ in range(reader.unsigned()))
            self.types.append((params, results))

    def _section_2(self, reader, end):
        for _ in range(reader.unsigned()):
            module, name = reader.name(), reader.name()
            kind = reader.byte()
            if kind == 0:
                self.imports.append((module, name, reader.unsigned()))
            elif kind == 1:
                reader.byte()
                _skip_limits(reader)
            elif kind == 2:
                _skip_limits(reader)
            elif kind == 3:
                reader.skip(2)
            else:
                raise ValueError("an import this reader does not know")

    def _section_3(self, reader, end):
        self.function_types = [reader.unsigned() for _ in range(reader.unsigned())]

    def _section_7(self, reader, end):
        for _ in range(reader.unsigned()):
            name = reader.name()
            kind = reader.byte()
            self.exports[name] = (kind, reader.unsigned())

    def _section_9(self, reader, end):
        for _ in range(reader.unsigned()):
            if reader.unsigned() != 0:
                raise ValueError("an element segment of a form this reader does not know")
            if reader.byte() != 0x41:
                raise ValueError("an element segment at a place that is no constant")
            offset = reader.signed()
            if reader.byte() != 0x0B:
                raise ValueError("an element segment at a place that is no constant")
            for slot in range(offset, offset + reader.unsigned()):
                self.table[slot] = reader.unsigned()

    def _section_11(self, reader, end):
        for _ in range(reader.unsigned()):
            if reader.unsigned() != 0 or reader.byte() != 0x41:
                raise ValueError("a data segment of a form this reader does not know")
            address = reader.signed()
            if reader.byte() != 0x0B:
                raise ValueError("a data segment at a place that is no constant")
            size = reader.unsigned()
            first = reader.at + (-address % 4)
            for at in range(first, reader.at + size - 3, 4):
                self.data_words.add(int.from_bytes(self.data[at:at + 4], "little"))
            reader.skip(size)

    def _section_10(self, reader, end):
        for _ in range(reader.unsigned()):
            size = reader.unsigned()
            self.bodies.append((reader.at, reader.at + size))
            reader.skip(size)


def _skip_limits(reader):
    flags = reader.byte()
    reader.unsigned()
    if flags & 1:
        reader.unsigned()


# How many values an opcode without an index takes from the stack and puts back.
_STACK_EFFECTS = {0x01: (0, 0), 0x1A: (1, 0), 0x1B: (3, 1), 0x1C: (3, 1),
                  0x20: (0, 1), 0x21: (1, 0), 0x22: (1, 1), 0x23: (0, 1), 0x24: (1, 0),
                  0x25: (1, 1), 0x26: (2, 0), 0x3F: (0, 1), 0x40: (1, 1),
                  0x42: (0, 1), 0x43: (0, 1), 0x44: (0, 1), 0x45: (1, 1), 0x50: (1, 1),
                  0xD0: (0, 1), 0xD1: (1, 1), 0xD2: (0, 1)}
_STACK_EFFECTS.update({op: (1, 1) for op in range(0x28, 0x36)})  # loads
_STACK_EFFECTS.update({op: (2, 0) for op in range(0x36, 0x3F)})  # stores
_STACK_EFFECTS.update({op: (2, 1) for op in range(0x46, 0x50)})  # i32 comparisons
_STACK_EFFECTS.update({op: (2, 1) for op in range(0x51, 0x67)})  # other comparisons
_STACK_EFFECTS.update({op: (1, 1) for op in range(0x67, 0x6A)})  # i32 unary
_STACK_EFFECTS.update({op: (2, 1) for op in range(0x6A, 0x79)})  # i32 binary
_STACK_EFFECTS.update({op: (1, 1) for op in range(0x79, 0x7C)})  # i64 unary
_STACK_EFFECTS.update({op: (2, 1) for op in range(0x7C, 0x8B)})  # i64 binary
_STACK_EFFECTS.update({op: (1, 1) for op in range(0x8B, 0x92)})  # f32 unary
_STACK_EFFECTS.update({op: (2, 1) for op in range(0x92, 0x99)})  # f32 binary
_STACK_EFFECTS.update({op: (1, 1) for op in range(0x99, 0xA0)})  # f64 unary
_STACK_EFFECTS.update({op: (2, 1) for op in range(0xA0, 0xA7)})  # f64 binary
_STACK_EFFECTS.update({op: (1, 1) for op in range(0xA7, 0xC5)})  # conversions, sign extension
# The 0xFC opcodes: (indices after the opcode, taken, put back).
_PREFIXED = {8: (2, 3, 0), 9: (1, 0, 0), 10: (2, 3, 0), 11: (1, 3, 0), 12: (2, 3, 0),
             13: (1, 0, 0), 14: (2, 3, 0), 15: (1, 2, 1), 16: (1, 0, 1), 17: (1, 3, 0)}
_PREFIXED.update({sub: (0, 1, 1) for sub in range(8)})  # saturating truncations


class FunctionCalls:
    """What a function's code does with calls: (callee, argument values) of each direct call,
    (type, target value) of each call_indirect, where a value is an i32 constant, ("local", i)
    for local i as the function got it, or None; the constants it uses otherwise; the locals it
    writes or uses otherwise; the globals it reads and writes."""

    def __init__(self):
        self.direct = []
        self.indirect = []
        self.escaped = set()
        self.locals_written = set()
        self.locals_used = set()
        self.globals_read = set()
        self.globals_written = set()


class _Stack:
    """The operand stack of a function's code; code after a branch, up to the end of its
    block, is passed over."""

    def __init__(self, calls):
        self.values = []
        self.blocks = []  # the stack's height at each open block, and its results
        self.calls = calls

    def take(self, count):
        """The values for a call's target and arguments."""
        first = max(len(self.values) - count, 0)
        taken = self.values[first:]
        del self.values[first:]
        return [None] * (count - len(taken)) + taken

    def use(self, count):
        self.escape(self.take(count))

    def escape(self, values):
        for value in values:
            if isinstance(value, int):
                self.calls.escaped.add(value)
            elif value is not None:
                self.calls.locals_used.add(value[1])

    def _cut(self, height):
        self.escape(self.values[height:])
        del self.values[height:]

    def put(self, count, value=None):
        self.values.extend([value] * count)

    def open(self, params, results):
        self.blocks.append((max(len(self.values) - params, 0), results))

    def otherwise(self):
        self._cut(self.blocks[-1][0])

    def close(self):
        if not self.blocks:
            self._cut(0)
            return False
        height, results = self.blocks.pop()
        self._cut(height)
        self.put(results)
        return True

    def branch_away(self):
        self._cut(self.blocks[-1][0] if self.blocks else 0)


def calls_of(module, function):
    start, end = module.bodies[function - module.imported]
    reader = Reader(module.data, start)
    for _ in range(reader.unsigned()):  # locals
        reader.unsigned()
        reader.byte()
    calls = FunctionCalls()
    stack = _Stack(calls)
    while reader.at < end:
        op = reader.byte()
        if op in (0x02, 0x03, 0x04):
            params, results = _block_type(module, reader)
            if op == 0x04:
                stack.use(1)
            stack.open(params, results)
        elif op == 0x05:
            stack.otherwise()
        elif op == 0x0B:
            if not stack.close():
                break
        elif op in (0x00, 0x0F):
            stack.branch_away()
        elif op == 0x0C:
            reader.unsigned()
            stack.branch_away()
        elif op == 0x0D:
            reader.unsigned()
            stack.use(1)
        elif op == 0x0E:
            for _ in range(reader.unsigned() + 1):
                reader.unsigned()
            stack.use(1)
            stack.branch_away()
        elif op == 0x10:
            callee = reader.unsigned()
            params, results = module.signature(callee)
            arguments = stack.take(len(params))
            calls.direct.append((callee, arguments))
            # A local passed on is used; a constant may be kept for a call, told later.
            passed_on = arguments[1:] if callee in module.invoked else arguments
            stack.escape([value for value in passed_on if isinstance(value, tuple)])
            stack.put(len(results))
        elif op == 0x11:
            type_index = reader.unsigned()
            reader.unsigned()  # table
            params, results = module.types[type_index]
            target = stack.take(1)[0]
            stack.use(len(params))
            calls.indirect.append((type_index, target))
            stack.put(len(results))
        elif op == 0x41:
            stack.put(1, reader.signed())
        elif op == 0x20:
            stack.put(1, ("local", reader.unsigned()))
        elif op in (0x21, 0x22):
            calls.locals_written.add(reader.unsigned())
            stack.use(1)
            if op == 0x22:
                stack.put(1)
        else:
            _other_opcode(module, function, reader, op, stack, calls)
    return calls


def _block_type(module, reader):
    first = reader.data[reader.at]
    if first == 0x40:
        reader.skip(1)
        return 0, 0
    if 0x6F <= first <= 0x7F:  # a value type
        reader.skip(1)
        return 0, 1
    params, results = module.types[reader.signed()]
    return len(params), len(results)


def _other_opcode(module, function, reader, op, stack, calls):
    if op == 0xFC:
        sub = reader.unsigned()
        if sub not in _PREFIXED:
            raise ValueError("opcode 0xFC %d in %s, which this reader does not know"
                             % (sub, module.name_of(function)))
        indices, taken, put = _PREFIXED[sub]
        for _ in range(indices):
            reader.unsigned()
        stack.use(taken)
        stack.put(put)
        return
    if op not in _STACK_EFFECTS:
        raise ValueError("opcode 0x%02X in %s, which this reader does not know"
                         % (op, module.name_of(function)))
    if op == 0x23:
        calls.globals_read.add(reader.unsigned())
    elif op == 0x24:
        calls.globals_written.add(reader.unsigned())
    elif op in (0x25, 0x26, 0xD2):
        reader.unsigned()
    elif 0x28 <= op <= 0x3E:
        reader.unsigned()
        reader.unsigned()
    elif op in (0x3F, 0x40, 0xD0):
        reader.byte()
    elif op == 0x42:
        reader.signed()
    elif op == 0x43:
        reader.skip(4)
    elif op == 0x44:
        reader.skip(8)
    elif op == 0x1C:
        reader.skip(reader.unsigned())
    taken, put = _STACK_EFFECTS[op]
    stack.use(taken)
    stack.put(put)


def script_names(wasm):
    """The names the program's script gives its imports, by their names in the program."""
    with open(os.path.splitext(wasm)[0] + ".js") as file:
        script = file.read()
    table = re.search(r"asmLibraryArg\s*=\s*\{([^}]*)\}", script)
    if not table:
        raise ValueError("the script of " + wasm + " lists no imports")
    return dict(re.findall(r'"([^"]+)"\s*:\s*([\w$]+)', table.group(1)))


def invoked_signature(script_name):
    """The (parameters, results) of what an invoke_* import calls."""
    result, params = INVOKE.match(script_name).groups()
    return (tuple(VALUE_TYPES[p] for p in params),
            () if result == "v" else (VALUE_TYPES[result],))


class CallGraph:
    """Who can call whom.

    An indirect call to a constant slot reaches that slot's function; any other reaches every
    function of its type whose slot the program keeps as a value: a constant used as anything
    but a call's target, or a word of the memory's first contents (the vtables and tables of
    function pointers). A function that calls through a parameter it uses for nothing else
    (as Binaryen makes of functions it merges) is two nodes: ("fixed", f) with its other calls,
    reached by a direct call that passes constants there, which also reaches the constants'
    functions; and f with all, reached otherwise."""

    def __init__(self, module):
        self.module = module
        self.callers = {}
        self.calls = {f: calls_of(module, f) for f in module.defined()}
        self.parameter_calls = {f: self._parameter_calls(f) for f in module.defined()}
        escaped = set(module.data_words)
        for calls in self.calls.values():
            escaped |= calls.escaped
            for callee, arguments in calls.direct:
                kept = self._kept_arguments(callee)
                escaped.update(value for i, value in enumerate(arguments)
                               if i not in kept and isinstance(value, int))
        self.by_signature = {}
        for slot, function in module.table.items():
            if slot in escaped:
                self.by_signature.setdefault(module.signature(function), set()).add(function)
        exported = {index for kind, index in module.exports.values() if kind == 0}
        called_unknown = {f for slot, f in module.table.items() if slot in escaped} | exported
        for function, calls in self.calls.items():
            node = ("fixed", function) if self.parameter_calls[function] else function
            through_parameter = self.parameter_calls[function]
            for callee, arguments in calls.direct:
                self._add_direct(node, callee, arguments, through_parameter)
            for type_index, target in calls.indirect:
                if not (isinstance(target, tuple) and target[1] in through_parameter):
                    self._add(node, self._targets(module.types[type_index], target))
            if node != function:
                self._add(function, {node})
                if function in called_unknown:
                    for signature in self.parameter_calls[function].values():
                        self._add(function, self.by_signature.get(signature, set()))

    def _parameter_calls(self, function):
        """The signature called through each parameter used only as a call's target."""
        calls = self.calls[function]
        count = len(self.module.signature(function)[0])
        found = {}
        targets = [(self.module.types[t], target) for t, target in calls.indirect]
        targets += [(self.module.invoked[callee], arguments[0])
                    for callee, arguments in calls.direct if callee in self.module.invoked]
        for signature, target in targets:
            if isinstance(target, tuple) and target[1] < count:
                found.setdefault(target[1], set()).add(signature)
        return {i: signatures.pop() for i, signatures in found.items()
                if len(signatures) == 1 and i not in calls.locals_written
                and i not in calls.locals_used}

    def _kept_arguments(self, callee):
        """The arguments a callee uses only as a call's target, by position."""
        if callee in self.module.invoked:
            return {0}
        return set(self.parameter_calls.get(callee, {}))

    def _targets(self, signature, slot):
        if not isinstance(slot, int):
            return self.by_signature.get(signature, set())
        target = self.module.table.get(slot)
        # A slot of another type traps: no call.
        if target is None or self.module.signature(target) != signature:
            return set()
        return {target}

    def _add_direct(self, caller, callee, arguments, through_parameter):
        """A direct call; through_parameter: the caller's parameters that its callers fill."""
        if callee in self.module.invoked:
            target = arguments[0]
            self._add(caller, {callee})
            if not (isinstance(target, tuple) and target[1] in through_parameter):
                self._add(caller, self._targets(self.module.invoked[callee], target))
            return
        through = self.parameter_calls.get(callee, {})
        if through and all(isinstance(arguments[i], int) for i in through):
            self._add(caller, {("fixed", callee)})
            for i, signature in through.items():
                targets = self._targets(signature, arguments[i])
                self._add(caller, targets)
                self._add(callee, targets)  # the callee is on the stack below them
            return
        self._add(caller, {callee})
        for i, signature in through.items():  # what the callee calls through this parameter
            self._add(callee, self._targets(signature, arguments[i]))

    def _add(self, caller, callees):
        for callee in callees:
            self.callers.setdefault(callee, set()).add(caller)

    def waiting(self):
        """Every defined function that can be on the stack while a waiting import runs."""
        if not self.module.waiting_imports:
            raise ValueError("the program calls no import that waits")
        found = set(self.module.waiting_imports)
        pending = list(found)
        while pending:
            for caller in self.callers.get(pending.pop(), ()):
                if caller not in found:
                    found.add(caller)
                    pending.append(caller)
        return {f for f in found if isinstance(f, int) and f >= self.module.imported}


def load(path):
    with open(path, "rb") as file:
        module = Module(file.read(), script_names(path))
    return module, CallGraph(module)


# Binaryen reads a list of names split at commas and joined again where a name's brackets are
# not yet closed, and '*' in a name matches any run of characters: a name whose brackets are
# not in pairs ("operator<", "(*&>") is listed with '*' for its brackets and commas, which
# matches it (and maybe a few more, instrumented for nothing).
BRACKET_PAIRS = ("()", "<>", "[]", "{}")


def listed_name(name):
    if all(name.count(open_) == name.count(close) for open_, close in BRACKET_PAIRS):
        return name
    return re.sub(r"[][(){}<>,*]+", "*", name)


def write_list(wasm, list_file):
    module, graph = load(wasm)
    if not module.names:
        raise ValueError(wasm + " has no function names: link it with --profiling-funcs")
    waiting = graph.waiting()
    names = sorted({listed_name(module.name_of(function)) for function in waiting})
    with open(list_file, "w") as file:
        file.write(",".join(names))
    print("%d of %d functions can wait" % (len(waiting), len(module.bodies)))


def check(analysed_wasm, wasm):
    """Fails unless the program is the analysed one with every function that can wait
    instrumented, and no other function changed."""
    analysed, graph = load(analysed_wasm)
    program, program_graph = load(wasm)
    state = asyncify_state(wasm, program, program_graph)
    if program.imported != analysed.imported or len(program.bodies) != len(analysed.bodies):
        raise ValueError(wasm + " is not the program of " + analysed_wasm)
    waiting = graph.waiting()
    problems = []
    for function in analysed.defined():
        instrumented = state in program_graph.calls[function].globals_read
        if function in waiting and not instrumented:
            problems.append("can wait but is not instrumented: " + analysed.name_of(function))
        elif not instrumented and body(program, function) != body(analysed, function):
            problems.append("differs from the analysed program: " + analysed.name_of(function))
    for problem in problems:
        print(problem)
    print("%d functions can wait; %d problems" % (len(waiting), len(problems)))
    return 1 if problems else 0


def body(module, function):
    start, end = module.bodies[function - module.imported]
    return module.data[start:end]


def asyncify_state(wasm, module, graph):
    """The global holding Asyncify's state: the one global its stop_unwind export writes."""
    with open(os.path.splitext(wasm)[0] + ".js") as file:
        export = re.search(r'Module\["_asyncify_stop_unwind"\]\s*=\s*Module\["asm"\]\["([^"]+)"\]',
                           file.read())
    kind, function = module.exports.get(export.group(1), (None, None)) if export else (None, None)
    if kind != 0:
        raise ValueError(wasm + " is not instrumented by Asyncify")
    written = graph.calls[function].globals_written
    if len(written) != 1:
        raise ValueError("Asyncify's stop_unwind does not write one global")
    return next(iter(written))


def finish(analysed_wasm, wasm):
    """The check; then the program without its function names, or none when it fails, so
    that a broken program is never served and the next build links it again."""
    if check(analysed_wasm, wasm) != 0:
        os.remove(wasm)
        return 1
    with open(wasm, "rb") as file:
        data = file.read()
    with open(wasm, "wb") as file:
        file.write(without_names(data))
    return 0


def without_names(data):
    kept = [data[:8]]
    reader = Reader(data, 8)
    while reader.at < len(data):
        start = reader.at
        section = reader.byte()
        end = reader.unsigned() + reader.at
        if not (section == 0 and reader.name() == "name"):
            kept.append(data[start:end])
        reader.at = end
    return b"".join(kept)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "list":
        write_list(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] in ("check", "finish"):
        return (check if sys.argv[1] == "check" else finish)(sys.argv[2], sys.argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
