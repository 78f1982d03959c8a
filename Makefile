# The two entry points: `make run` starts Vistrel, `make test` runs every test. On a bare
# machine `./run` and `./test` install make and the rest first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
TSAN_DIR := build/tsan
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: run test test-sanitized test-threads deps deb

deps:
	@scripts/install-deps

run: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DVISTREL_BENCHMARKS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) --target vistrel -j $(JOBS)
	@scripts/with-display $(RELEASE_DIR)/bin/vistrel

# The Debian package of the Release build: build/release/vistrel_<version>_<arch>.deb.
deb: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DVISTREL_BENCHMARKS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) --target vistrel VistrelFeedbackAudio -j $(JOBS)
	@cd $(RELEASE_DIR) && cpack -G DEB

test: test-sanitized test-threads

# Every suite, with AddressSanitizer and UndefinedBehaviorSanitizer; warnings in tests are errors.
test-sanitized: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DVISTREL_SANITIZE=ON -DVISTREL_WERROR=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@scripts/with-xvfb ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) --timeout 300

# The runtime's tests alone, with ThreadSanitizer: a small build of its own.
test-threads: deps
	@cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DVISTREL_THREAD_SANITIZER=ON -DVISTREL_WERROR=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) --timeout 300
