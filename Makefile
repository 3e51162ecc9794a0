# The two entry points: `make run` starts the editor, `make test` runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
WERROR := $(if $(CI),ON,OFF)

.PHONY: web web-serve run test configure-release build-test deps bench fuzz format clean

deps:
	@bash scripts/install-deps.sh

configure-release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DQUILTWORKS_WERROR=$(WERROR) >/dev/null

run: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quiltworks
	cd examples && ../$(RELEASE_DIR)/quiltworks $(ARGS)

build-test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTWORKS_WERROR=$(WERROR) >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

bench: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quiltworks_bench
	$(RELEASE_DIR)/bench/quiltworks_bench

fuzz: deps
	bash fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

# The browser version: build/web/ holds the page, its script and the program.
WEB_BUILD_DIR := build/emscripten
WEB_DIR := build/web
# Emscripten's tools look for their Node modules where Debian keeps them, whichever node runs.
WEB_ENV := NODE_PATH=/usr/share/nodejs

web: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DQUILTWORKS_WERROR=$(WERROR) -DBUILD_TESTING=OFF -DWEB_OUTPUT_DIR=$(CURDIR)/$(WEB_DIR) >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

web-serve: web
	cd $(WEB_DIR) && python3 -m http.server --bind 127.0.0.1 8000
