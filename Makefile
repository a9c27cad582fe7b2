# SPDX-License-Identifier: GPL-3.0-or-later
# The targets a newcomer uses. Each one installs what is missing, configures once and
# rebuilds only what changed.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
CMAKE_FLAGS ?=
# Parallel jobs of every build: the machines have two cores.
JOBS     ?= 2

.PHONY: all deps configure build test run bench clean fuzz test-sanitize soak soak-leak package

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

run: build
	$(BUILD)/app/quorrel $(ARGS)

# The Debian package of both programs: $(BUILD)/quorrel_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/quorrel-bench-*; do [ -x "$$b" ] && echo "== $$(basename $$b)" && $$b || exit 1; done

clean:
	rm -rf $(BUILD)

# Hardening runs, each in its own build dir so the normal build stays g++ without sanitizers.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD   ?= build-asan

$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORREL_FUZZ=ON

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target quorrel-fuzz-report quorrel-fuzz-hex_text quorrel-fuzz-capture \
		quorrel-fuzz-dissect quorrel-fuzz-raw_batch quorrel-fuzz-gateway_json quorrel-fuzz-sensor_keys \
		quorrel-fuzz-password_file quorrel-fuzz-known_devices
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORREL_SANITIZE=ON

test-sanitize: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

SOAK_REPORTS      ?= 10000000
SOAK_LEAK_REPORTS ?= 200000

soak: build
	$(BUILD)/bench/quorrel-soak $(SOAK_REPORTS)

# The same path under AddressSanitizer with LeakSanitizer on: any leak fails the run.
soak-leak: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target quorrel-soak
	ASAN_OPTIONS=detect_leaks=1 $(ASAN_BUILD)/bench/quorrel-soak $(SOAK_LEAK_REPORTS) --no-memory-check
