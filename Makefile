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

# The Windows program, cross-built for 64-bit and 32-bit Windows (cmake/windows): in
# $(WINDOWS_BUILD_DIR), x86_64/zelquor.exe and i686/zelquor.exe, the archives
# zelquor-<version>-win64.zip and -win32.zip, and the one installer zelquor-<version>-setup.exe.
# Given SIGN_PKCS12 (a .p12/.pfx file with the certificate and its key), the programs, the installer
# and its uninstaller are signed with Authenticode; SIGN_PASSWORD_FILE names a file holding the
# key's password, SIGN_TIMESTAMP_URL an RFC 3161 time-stamp server.
SIGN_PKCS12 ?=
SIGN_PASSWORD_FILE ?=
SIGN_TIMESTAMP_URL ?=
windows: deps-windows
	cmake -S cmake/windows -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DZELQUOR_SIGN_PKCS12="$(abspath $(SIGN_PKCS12))" \
		-DZELQUOR_SIGN_PASSWORD_FILE="$(abspath $(SIGN_PASSWORD_FILE))" \
		-DZELQUOR_SIGN_TIMESTAMP_URL="$(SIGN_TIMESTAMP_URL)"
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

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
