# High Noon: `make play` runs the game, `make test` runs every test. Both install what the project
# needs first (scripts/setup.sh, Debian packages) and build into build/.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR     ?= OFF
JOBS       ?= $(shell nproc)
ARGS       ?=

.PHONY: all setup configure build play test bench soak clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DHN_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: configure
	@cmake --build $(BUILD) --target highnoon -j $(JOBS)
	./$(BUILD)/bin/highnoon $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHN_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-bench --target benches -j $(JOBS)
	@for b in build-bench/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# The automatic player headless over SOAK_LEVELS levels: errors, warnings, resident memory at start
# and end and heap allocations per frame in steady play from the counting build; then the same run
# under AddressSanitizer's leak checker (build-san), which fails on any leak.
SOAK_LEVELS ?= 1000
SOAK_ARGS   ?= --headless --autoplay --skill 0.7 --continue random --seed 1 --levels $(SOAK_LEVELS) \
              --frames $(shell echo $$(( $(SOAK_LEVELS) * 7200 )))
soak: configure
	@cmake --build $(BUILD) --target highnoon-counted -j $(JOBS)
	./$(BUILD)/bin/highnoon-counted $(SOAK_ARGS)
	@cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DHN_SANITIZE=ON -DHN_WERROR=$(WERROR) -DHN_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-san --target highnoon -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./build-san/bin/highnoon $(SOAK_ARGS)
	@echo "soak: $(SOAK_LEVELS) levels, no leaks"

clean:
	rm -rf $(BUILD) build-bench build-san build-fuzz
