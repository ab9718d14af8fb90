# The two commands of the README: `make run` and `make test`. Both install what they need.
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_ARGS ?=
# Extra ctest arguments, e.g. CTEST_ARGS="-R Wall" or CI's one retry of a failing test.
CTEST_ARGS ?=
# DEPTH=1 runs the game with the depth bridge on the stand-in engine.
DEPTH    ?= 0
# WEBCAM=camera tracks a real webcam instead of the default player video.
WEBCAM   ?= file

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

run: build
	@DEPTH=$(DEPTH) WEBCAM=$(WEBCAM) scripts/run $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench
	@scripts/run-bench $(BUILD)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DFUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz
	@scripts/run-fuzz $(BUILD)-fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-asan $(BUILD)-tsan
