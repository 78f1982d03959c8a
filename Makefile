# The two entry points: `make run` starts Vistrel, `make test` runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: run test deps

deps:
	@scripts/install-deps

run: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DVISTREL_BENCHMARKS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) --target vistrel -j $(JOBS)
	@scripts/with-display $(RELEASE_DIR)/bin/vistrel

test: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DVISTREL_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@scripts/with-xvfb ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) --timeout 300
