"""The page's program is downloaded and compiled at every first visit: it stays small.

    page_size_test.py PAGE_FOLDER

Fails when quiltworks.wasm passes its limit. Exits 77 (a skip for ctest) when the page has not
been built, unless QUILTWORKS_REQUIRE_WEB is set, as CI does.
"""

import os
import sys

SKIP = 77
LIMIT_BYTES = 800_000


def main():
    program = os.path.join(sys.argv[1], "quiltworks.wasm")
    if not os.path.exists(program):
        print(f"{program} has not been built (make web)")
        return 1 if os.environ.get("QUILTWORKS_REQUIRE_WEB") else SKIP
    size = os.path.getsize(program)
    print(f"{program}: {size} bytes, limit {LIMIT_BYTES}")
    return 0 if size <= LIMIT_BYTES else 1


if __name__ == "__main__":
    sys.exit(main())
