# The two commands: `make run` starts Zelquor, `make test` runs every test.
# Each installs the Debian packages it needs when they are missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

WINDOWS_BUILD_DIR ?= build-windows

.PHONY: run test build package windows format deps-run deps-test deps-windows configure configure-run with-tests warnings-as-errors clean

run: deps-run configure-run
	cmake --build $(BUILD_DIR) --target zelquor -j $(JOBS)
	./$(BUILD_DIR)/zelquor

test: deps-test configure with-tests warnings-as-errors
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j 2

build: deps-test configure with-tests
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Debian package, $(BUILD_DIR)/zelquor_<version>_<arch>.deb. Configuring takes the
# test packages too, and dpkg-shlibdeps (dpkg-dev) finds the package's dependencies.
package: deps-test configure
	cmake --build $(BUILD_DIR) --target zelquor -j $(JOBS)
	cd $(BUILD_DIR) && cpack -G DEB

# The Windows program, cross-built: $(WINDOWS_BUILD_DIR)/zelquor.exe, the archive
# zelquor-<version>-win64.zip and the installer zelquor-<version>-win64-setup.exe.
windows: deps-windows
	@test -f $(WINDOWS_BUILD_DIR)/build.ninja || cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DZELQUOR_BUILD_TESTS=OFF -DZELQUOR_BUILD_BENCHMARKS=OFF
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cd $(WINDOWS_BUILD_DIR) && cpack

# Lays out every tracked .cpp and .h by .clang-format.
format:
	scripts/format.sh

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

deps-windows:
	@scripts/install-deps.sh windows

configure:
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Running needs only the run packages, so a first `make run` configures without the test suite and
# the benchmarks (which need GoogleTest and Google Benchmark); `make test` turns them on later.
configure-run:
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZELQUOR_BUILD_TESTS=OFF -DZELQUOR_BUILD_BENCHMARKS=OFF

# A build directory that `make run` configured first gets the test suite and the benchmarks now.
with-tests: configure
	@grep -q '^ZELQUOR_BUILD_TESTS:BOOL=ON$$' $(BUILD_DIR)/CMakeCache.txt && \
		grep -q '^ZELQUOR_BUILD_BENCHMARKS:BOOL=ON$$' $(BUILD_DIR)/CMakeCache.txt || \
		cmake -B $(BUILD_DIR) -DZELQUOR_BUILD_TESTS=ON -DZELQUOR_BUILD_BENCHMARKS=ON

# The tests build with warnings as errors, also in a build directory that was
# configured before without them.
warnings-as-errors: configure
	@grep -q '^ZELQUOR_WERROR:BOOL=ON$$' $(BUILD_DIR)/CMakeCache.txt || cmake -B $(BUILD_DIR) -DZELQUOR_WERROR=ON

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR)
