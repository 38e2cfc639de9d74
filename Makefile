# The two set-up commands of a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Arguments for the program `make run` or `make demo` starts: make demo ARGS="--state timer".
ARGS ?=
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 180

.PHONY: deps configure build run test bench demo clean lupdate fuzz

deps:
	bash scripts/deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run $(BUILD)/app/velmorix $(ARGS)

# Desktop tests run against real peers (X server, buses, tray, keyring) under a loaded machine;
# a test that fails is run once more before the run counts as failed.
test: build
	cd $(BUILD) && ctest --output-on-failure --repeat until-pass:2 -j $(JOBS) -LE bench

# The island's views on canned data; `make demo ARGS=--help` lists its options and keys.
demo: build
	bash scripts/run $(BUILD)/demo/velmorix-demo $(ARGS)

# The libFuzzer targets of fuzz/, built with clang in build-fuzz/, each run for FUZZ_SECONDS on
# every core; a crash's input stays in build-fuzz/crashes/ and is replayed first the next time.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz

bench: build
	cd $(BUILD) && ctest --output-on-failure -L bench -V

lupdate: configure
	cmake --build $(BUILD) --target lupdate

clean:
	rm -rf $(BUILD)
