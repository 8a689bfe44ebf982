# The two commands of the README. Everything else is CMake.
BUILD ?= build
PRESET ?= release

.PHONY: setup configure build run test clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	./$(BUILD)/zorble

test: build
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

clean:
	rm -rf $(BUILD)
