# Top-level entry points; see README.md.
BUILD   ?= build
ASAN    ?= build-asan
BENCHB  ?= build-bench
JOBS    ?= $(shell nproc)

.PHONY: all setup build demo test test-asan bench clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DDUVER_SANITIZE=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BENCHB) -DCMAKE_BUILD_TYPE=Release -DDUVER_TESTS=OFF -DDUVER_BENCH=ON >/dev/null
	cmake --build $(BENCHB) -j $(JOBS)
	$(BENCHB)/duver_bench

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCHB)
