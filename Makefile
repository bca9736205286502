# SPDX-License-Identifier: GPL-3.0-or-later
#
# Convenience wrapper around CMake. `make run` installs what building and
# running the two programs needs (Debian packages), configures once, builds
# only them and starts Quorvane; `make test` installs the test tools too,
# builds everything and runs every test; `make package` builds the .deb.
BUILD ?= build
ASAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The build folder is configured without the tests, benchmarks and scenario
# driver, unless `make test` configures it first; `make test` turns them on.
TESTS = OFF
test: TESTS = ON

.PHONY: all deps deps-test build run test test-sanitize bench install package clean

all: build

deps:
	@./scripts/install-deps run

deps-test:
	@./scripts/install-deps test

$(BUILD)/CMakeCache.txt: | deps
	$(CONFIGURE) -DQUORVANE_BUILD_TESTS=$(TESTS)

# Whatever the folder is configured for: the programs and their manual
# pages, and the tests when `make test` has turned them on.
build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target Quorvane quorvane-cli
	@./scripts/run-quorvane $(BUILD)

test: deps-test $(BUILD)/CMakeCache.txt
	@grep -q '^QUORVANE_BUILD_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DQUORVANE_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j 2

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j 2

bench: deps-test
	@grep -q '^QUORVANE_BUILD_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt 2>/dev/null || $(CONFIGURE) -DQUORVANE_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	@./bench/run-all $(BUILD)

install: build
	cmake --install $(BUILD)

# The Debian package, $(BUILD)/quorvane_VERSION_ARCH.deb (CPack).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The libFuzzer targets (tests/fuzz), built with clang under the sanitizers
# in their own folder, each run for FUZZ_SECONDS; prints runs and runs per
# second per target and fails on any crash or failed check.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: deps-test
	@./scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_BUILD)
