# The two commands of the README. Everything else is CMake.
BUILD ?= build
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test test-sanitized clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/zorble

# Every test, then every test but the windowed ones again under the sanitizers.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory test-sanitized

# Every test but the windowed ones again under AddressSanitizer and UndefinedBehaviorSanitizer,
# on the data the release build made: the long soak of every mode and the fuzz corpora too.
test-sanitized: build
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j$(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE e2e

clean:
	rm -rf $(BUILD) build-asan
