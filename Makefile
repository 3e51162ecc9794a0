# The two entry points: `make run` starts the editor, `make test` runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
WERROR := $(if $(CI),ON,OFF)
PREFIX ?= /usr/local
TILES_DIR := tiles

.PHONY: run test golden key-reference install package configure-release build-release build-test bench fuzz \
	format format-check clean web web-serve

configure-release:
	@bash scripts/install-deps.sh run
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DQUILTWORKS_WERROR=$(WERROR) >/dev/null

# The editor works on a copy of the examples in tiles/, made the first time, so saves never
# touch tracked files.
run: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quiltworks
	@if [ ! -d $(TILES_DIR) ]; then \
	  rm -rf $(TILES_DIR).tmp && mkdir $(TILES_DIR).tmp && cp examples/* $(TILES_DIR).tmp/ && \
	  mv $(TILES_DIR).tmp $(TILES_DIR) && echo "Copied examples/ into $(TILES_DIR)/"; \
	fi
	cd $(TILES_DIR) && ../$(RELEASE_DIR)/quiltworks $(ARGS)

build-release: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The prefix is chosen at install time; DESTDIR, when given, is put in front of it.
install: build-release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

package: build-release
	@bash scripts/install-deps.sh package
	cd $(RELEASE_DIR) && cpack -G DEB

build-test:
	@bash scripts/install-deps.sh test
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTWORKS_WERROR=$(WERROR) >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# Writes the key table's rows into the README and the manual page.
key-reference: build-test
	QUILTWORKS_UPDATE_KEYS=1 $(TEST_DIR)/tests/quiltworks_tests --gtest_filter='KeyReference.*'

# Rewrites tests/golden/ from the screens as they are now: only after looking at the change.
golden: build-test
	QUILTWORKS_UPDATE_GOLDEN=1 $(TEST_DIR)/tests/quiltworks_tests --gtest_filter='*Golden*'

bench:
	@bash scripts/install-deps.sh test
	@$(MAKE) --no-print-directory configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quiltworks_bench
	$(RELEASE_DIR)/bench/quiltworks_bench

fuzz:
	@bash scripts/install-deps.sh test
	bash fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	@bash scripts/install-deps.sh test
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

# The browser version: build/web/ holds the page, its script and the program.
WEB_BUILD_DIR := build/emscripten
WEB_DIR := build/web
# Emscripten's tools look for their Node modules where Debian keeps them, whichever node runs.
WEB_ENV := NODE_PATH=/usr/share/nodejs

web:
	@bash scripts/install-deps.sh web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DQUILTWORKS_WERROR=$(WERROR) -DBUILD_TESTING=OFF -DWEB_OUTPUT_DIR=$(CURDIR)/$(WEB_DIR) >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

PORT ?= 8000
web-serve: web
	cd $(WEB_DIR) && python3 -m http.server --bind 127.0.0.1 $(PORT)
