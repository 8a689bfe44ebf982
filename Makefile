# The two commands of the README. Everything else is CMake.
BUILD ?= build
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: setup configure build run web web-build windows windows-build serve test test-sanitized sanitized-suite clean

# Each command installs what it needs when first run: building and running the game need the
# least; the tests, the browser build and the fuzzers add theirs (scripts/setup.sh).
SETUP = build
setup:
	@bash scripts/setup.sh $(SETUP)

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/zorble

# The browser build in build-web/: the page, the game's module, data.dat, and zorble-sim.js.
web: SETUP += web
web: build
	@$(MAKE) --no-print-directory web-build

# The browser build alone, on the desktop build's data and tools already made.
web-build:
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DZORBLE_DESKTOP_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build build-web -j$(JOBS)

# The Windows build in build-win/: zorble.exe, zorble-sim.exe, zorble-pack.exe, data.dat, the zip
# and the installer, cross-built with mingw-w64 on the desktop build's data.
windows: SETUP += web windows
windows: build
	@$(MAKE) --no-print-directory windows-build

# The Windows build alone, on the desktop build's data already made.
windows-build:
	@cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZORBLE_DESKTOP_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@cmake --build build-win -j$(JOBS)

# The browser build served on this machine only, with the relay for online matches on the same
# port: open http://127.0.0.1:8000/
serve: web
	./$(BUILD)/zorble-relay --listen 127.0.0.1:8000 --web build-web

# Every test, the browser and Windows builds' too, then every test but the windowed ones again under the
# sanitizers: scripts/test.sh says how they share the machine.
test: SETUP += test web windows
test: build web windows
	@bash scripts/test.sh $(BUILD) $(JOBS)

# Every test but the windowed ones again under AddressSanitizer and UndefinedBehaviorSanitizer,
# on the data $(BUILD) made: the long soak of every mode and the fuzz corpora too.
test-sanitized: SETUP += test
test-sanitized: build
	@cmake --preset asan -DZORBLE_PREBUILT_DATA=$(abspath $(BUILD)) >/dev/null
	@cmake --build build-asan -j$(JOBS)
	@$(MAKE) --no-print-directory sanitized-suite

sanitized-suite:
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE 'e2e|web|windows'

clean:
	rm -rf $(BUILD) build-asan build-web build-win
