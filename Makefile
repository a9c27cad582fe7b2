# The targets a newcomer uses. Each one installs what is missing, configures once and
# rebuilds only what changed.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

run: build
	$(BUILD)/app/quorrel $(ARGS)

bench: build
	@for b in $(BUILD)/bench/quorrel-bench-*; do [ -x "$$b" ] && echo "== $$(basename $$b)" && $$b || exit 1; done

clean:
	rm -rf $(BUILD)
