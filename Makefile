# The two entry points: `make run` starts the editor, `make test` runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
WERROR := $(if $(CI),ON,OFF)

.PHONY: run test golden configure-release build-test deps bench fuzz format format-check clean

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

# Rewrites tests/golden/ from the screens as they are now: only after looking at the change.
golden: build-test
	QUILTWORKS_UPDATE_GOLDEN=1 $(TEST_DIR)/tests/quiltworks_tests --gtest_filter='*Golden*'

bench: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quiltworks_bench
	$(RELEASE_DIR)/bench/quiltworks_bench

fuzz: deps
	bash fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
