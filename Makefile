# A thin front over CMake. `make run` builds and starts the program,
# `make test` builds and runs every test headless, `make bench` prints figures.
# Each first installs whatever Debian packages are missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
# CI builds with warnings as errors.
ifeq ($(CI),true)
  CMAKE_ARGS += -DTAVLOCK_WERROR=ON
endif

.PHONY: all deps configure build run web test tidy bench package screenshot screenshot-web clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ui/tavlock

# The page alone: $(BUILD_DIR)/web/index.html, to open from disk in a browser.
web: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tavlock_web
	@echo "The page: $(abspath $(BUILD_DIR))/web/index.html"

# Retakes the README's pictures of the window under openbox on Xvfb.
screenshot: build
	BUILD_DIR=$(BUILD_DIR) bash scripts/screenshot.sh

# Retakes the README's picture of the page, in headless Chromium.
screenshot-web: web
	node web/screenshot.mjs $(BUILD_DIR)/web/index.html $(BUILD_DIR)/web-npm/node_modules docs/screenshot-web.png

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# clang-tidy's bug-prone and performance checks (.clang-tidy) over every
# source of the native build; any finding fails. The page's binding is built
# by emscripten only, so it is not among them.
tidy: build
	@run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet '$(CURDIR)/(engine|analysis|cli|ui|tests|bench)/' >$(BUILD_DIR)/tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' $(BUILD_DIR)/tidy.log | sort -u; echo "clang-tidy: findings above (whole log: $(BUILD_DIR)/tidy.log)"; exit 1; }
	@echo "clang-tidy: no findings"

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

# The Debian package, in $(BUILD_DIR).
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the fuzz targets for FUZZ_SECONDS each; each build in a folder of its own.
# None of them builds the page: its C++ is the engine's and the analysis
# library's, which these builds test natively, and `make test` tests the page.
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# Any sanitizer report, leaks included, fails the test that caused it.
SANITIZER_ENV = \
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

.PHONY: test-sanitize test-thread fuzz build-release

# A Release build (-O3) with warnings as errors: the optimizer sees code the
# default RelWithDebInfo build does not, and warns differently.
RELEASE_DIR ?= build-release
build-release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DTAVLOCK_WERROR=ON -DTAVLOCK_BUILD_BENCH=OFF -DTAVLOCK_BUILD_WEB=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)
	cd $(RELEASE_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -L cli

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) $(CMAKE_ARGS) -DTAVLOCK_SANITIZE=ON -DTAVLOCK_BUILD_BENCH=OFF -DTAVLOCK_BUILD_WEB=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The tests of everything but the window under ThreadSanitizer: tavlock-cli
# derives its alphabets on a thread of their own. (Qt is not built for it.)
THREAD_DIR ?= build-thread
test-thread: deps
	@cmake -S . -B $(THREAD_DIR) $(CMAKE_ARGS) -DTAVLOCK_TSAN=ON -DTAVLOCK_BUILD_UI=OFF -DTAVLOCK_BUILD_BENCH=OFF -DTAVLOCK_BUILD_WEB=OFF >/dev/null
	@cmake --build $(THREAD_DIR) -j $(JOBS)
	cd $(THREAD_DIR) && TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) $(CMAKE_ARGS) -DCMAKE_CXX_COMPILER=clang++ -DTAVLOCK_FUZZ=ON \
	  -DTAVLOCK_BUILD_UI=OFF -DTAVLOCK_BUILD_TESTS=OFF -DTAVLOCK_BUILD_BENCH=OFF -DTAVLOCK_BUILD_WEB=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target engine_fuzz cli_args_fuzz
	@bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)
