# Convenience wrapper around CMake. `make run` and `make test` install what
# is missing (Debian packages), configure once, build and go.
BUILD ?= build
ASAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench install clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run-quorvane $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 2

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j 2

bench: build
	@./bench/run-all $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The libFuzzer targets (tests/fuzz), built with clang under the sanitizers
# in their own folder, each run for FUZZ_SECONDS; prints runs and runs per
# second per target and fails on any crash or failed check.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	@./scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_BUILD)
