# The two commands of the README: `make play` and `make test`. Everything else is a helper.
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/release
TESTBUILD := build/test
ASANBUILD := build/asan
CMAKE_FLAGS ?=
# Racing every shipped level (and the ten-level reward loop) takes over ten minutes under the sanitizers;
# the optimised run covers them and the single-level autopilot races still run sanitized. The camera
# capture test passes under AddressSanitizer, but LeakSanitizer's exit scan crashes in Mesa's thread-local
# storage after it (a tracer fault, not a leak report), so it too runs in the optimised run only.
ASAN_SKIP ?= ^(PackRaceTest\.|ShippedDriverRace\.|Shipped/LevelRaceTest\.|CenterDriverTest\.|MetaFlowTest\.|CameraCaptureTest\.)

.PHONY: play test test-repeat bench asan deps build clean format format-check sounds web web-serve web-test

# `make test-repeat N` (or N=50): the tests that wait on a window, a real-time clock, a signal or
# another process, each run N times in a row (stopping at its first failure), for flakes that show
# only now and then or on a loaded machine. The same as
#   cd build/test && ctest -R '<TIMING_TESTS>' --repeat until-fail:N --output-on-failure
TIMING_TESTS ?= _xvfb|^WindowDriverTest\.|^WindowInputTest\.|^MixerDiskTest\.|PlayedClip\.|^PlayerPrefsTest\.|^SystemServicesTest\.|^DataFolderLock\.|^app\.(ASecondProcess|OfflineEarnings|AutopilotTakes|SimulateStopped)
ifeq (test-repeat,$(firstword $(MAKECMDGOALS)))
  REPEAT_ARG := $(word 2,$(MAKECMDGOALS))
  ifneq ($(REPEAT_ARG),)
    N := $(REPEAT_ARG)
    $(eval $(REPEAT_ARG):;@:)
  endif
endif
N ?= 50

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFLUME_BUILD_TESTS=OFF $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target flume

play: build
	scripts/play $(BUILD)/app/flume

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLUME_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

test-repeat: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLUME_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) -R '$(TIMING_TESTS)' --repeat until-fail:$(N)

asan: deps
	cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=Debug -DFLUME_SANITIZE=ON -DFLUME_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASANBUILD) -j $(JOBS)
	cd $(ASANBUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -E '$(ASAN_SKIP)'

# The browser build: build/web/ (README, "In a phone's browser"). Its libraries are built once from
# Debian's sources into ~/.cache/flume-web (or $FLUME_WEB_CACHE).
web:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/web-build

web-serve:
	scripts/web-serve build/web

# Headless Chromium on a phone's viewport plays a race with a finger and reloads (scripts/web-test).
web-test: web
	@scripts/install-deps --web-test
	scripts/web-test

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFLUME_BUILD_TESTS=OFF -DFLUME_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

sounds: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target sfxgen
	$(BUILD)/tools/sfxgen assets/sounds

# Debian 12's clang-format 14, installed by scripts/install-deps; other versions format differently.
CLANG_FORMAT ?= clang-format-14
# The include check's deliberately wrong tree keeps its line numbers: its tests name them.
FORMAT_FILES = find app engine game tests bench tools -name '*.[ch]pp' -not -path 'tests/tools/includecheck/bad/*' 2>/dev/null

format:
	$(FORMAT_FILES) | xargs -r $(CLANG_FORMAT) -i

# Fails, listing each file and line, where the tree differs from what `make format` would write.
format-check:
	$(FORMAT_FILES) | xargs -r $(CLANG_FORMAT) --dry-run --Werror

clean:
	rm -rf build
