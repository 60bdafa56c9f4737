# Top-level entry points; see README.md.
BUILD   ?= build
ASAN    ?= build-asan
BENCHB  ?= build-bench
RELEASE ?= build-release
CLANGB  ?= build-clang
JOBS    ?= $(shell nproc)

.PHONY: all setup build demo test test-asan test-release test-clang bench clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVER_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DDUVER_SANITIZE=ON -DDUVER_WERROR=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The suite built as users build it (Release, -O3), and with clang.
test-release: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DDUVER_WERROR=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-clang: setup
	@command -v clang++ >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang; }
	CC=clang CXX=clang++ cmake -S . -B $(CLANGB) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVER_WERROR=ON >/dev/null
	cmake --build $(CLANGB) -j $(JOBS)
	cd $(CLANGB) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BENCHB) -DCMAKE_BUILD_TYPE=Release -DDUVER_TESTS=OFF -DDUVER_BENCH=ON -DDUVER_WERROR=ON >/dev/null
	cmake --build $(BENCHB) -j $(JOBS)
	$(BENCHB)/duver_bench

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCHB) $(RELEASE) $(CLANGB)
