# The two commands: `make run` starts Zelquor, `make test` runs every test.
# Each installs the Debian packages it needs when they are missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build package format deps-run deps-test configure warnings-as-errors clean

run: deps-run configure
	cmake --build $(BUILD_DIR) --target zelquor -j $(JOBS)
	./$(BUILD_DIR)/zelquor

test: deps-test configure warnings-as-errors
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j 2

build: deps-test configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Debian package, $(BUILD_DIR)/zelquor_<version>_<arch>.deb. Configuring takes the
# test packages too, and dpkg-shlibdeps (dpkg-dev) finds the package's dependencies.
package: deps-test configure
	cmake --build $(BUILD_DIR) --target zelquor -j $(JOBS)
	cd $(BUILD_DIR) && cpack -G DEB

# Lays out every tracked .cpp and .h by .clang-format.
format:
	scripts/format.sh

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

configure:
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The tests build with warnings as errors, also in a build directory that was
# configured before without them.
warnings-as-errors: configure
	@grep -q '^ZELQUOR_WERROR:BOOL=ON$$' $(BUILD_DIR)/CMakeCache.txt || cmake -B $(BUILD_DIR) -DZELQUOR_WERROR=ON

clean:
	rm -rf $(BUILD_DIR)
