# The two commands of the README: `make run` and `make test`. Both install what they need.
BUILD    ?= build
JOBS     ?= $(shell nproc)
# Tests run twice as many at once as there are cores: the process tests mostly wait for the
# program's own timers, and the program they start draws at most 15 frames a second
# (BRISKO_FRAME_RATE_LIMIT=0 in the environment lifts the cap). On 2 cores the test phase took
# 329-357 s at 4 at once, 341 s at 3 and 347 s at 5; 404 s at 3 without the cap. Caps of 10 and 20
# took 334 s and 323-335 s at 4: within the runs' spread, and 10 slows the editor's tests.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_ARGS ?=
# Extra ctest arguments, e.g. CTEST_ARGS="-R Wall".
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
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(TEST_JOBS) $(CTEST_ARGS)

# A Ctrl-C or a closing terminal signals make's whole process group. The recipe's shell outlives
# it (its trap runs once the script has ended), so that make waits for the program's clean-up and
# its X server's end; the TERM that make sends on to its child reaches the shell, not the program a
# second time (a second request ends the program at once).
run: build
	@trap : INT TERM HUP; DEPTH=$(DEPTH) WEBCAM=$(WEBCAM) scripts/run $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench
	@scripts/run-bench $(BUILD)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DFUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz
	@scripts/run-fuzz $(BUILD)-fuzz

# Every build folder the project's commands make: this Makefile's, CI's sanitizer builds and the
# edit loop's preset.
clean:
	rm -rf $(BUILD) $(BUILD)-fuzz build-address build-thread build-dev
