# Entry points; each does its own set-up (packages, configure, build).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench fuzz test-sanitize clean package test-package \
	test-windows windows-toolchain

# `make build` and `make run` install what the programs need; the targets that build and run
# tests, benchmarks, fuzzers or screenshots add what those need.
DEPS ?=
test bench fuzz test-sanitize test-windows screenshot: DEPS = --tests

deps:
	@bash scripts/install-deps $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/stationlink

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --no-tests=error

bench: build
	@bash scripts/run-benchmarks $(BUILD)

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer, ASan and UBSan), from its seeds in
# fuzz/corpus/<target>/; a finding's input is left in fuzz/findings/<target>/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSTATIONLINK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails
# its test. A debug build (assertions on) at -O1, which runs the long transfer tests several
# times faster than -O0. Under the sanitizers and the whole suite's parallel load a port test
# has once failed to open its pseudo-terminal; a test that fails is run once more, and one that
# fails twice fails the run.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DSTATIONLINK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
		"-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j $(JOBS) --output-on-failure --no-tests=error --repeat until-pass:2

# The Debian package (PACKAGE_BUILD/stationlink_*.deb): a release build of the programs alone,
# without the tests and benchmarks, installed under /usr; dependencies from dpkg-shlibdeps.
PACKAGE_BUILD ?= build-package
PACKAGE_HARDENING = -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection
package:
	@bash scripts/install-deps --package
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DSTATIONLINK_TESTS=OFF -DSTATIONLINK_BENCH=OFF \
		"-DCMAKE_CXX_FLAGS=$(PACKAGE_HARDENING)" "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" \
		"-DCMAKE_MODULE_LINKER_FLAGS=-Wl,-z,relro,-z,now" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null && ls stationlink_*.deb

# The package installed into a fresh Debian 12 made for the test (debootstrap, inside
# PACKAGE_BUILD), then run there: stationlink-cli --version, a convert, the window on Xvfb.
# lintian's findings other than those docs/BUILDING.md lists fail it too.
test-package: package
	@bash scripts/test-package $(PACKAGE_BUILD)

# Qt, Qt Serial Port, Qt SVG and PROJ with SQLite cross-built for Windows from Debian's source
# packages into ~/.cache/stationlink/windows-<versions>/, once (at most 8 jobs; about 25
# CPU-minutes); then only its folder is printed.
windows-toolchain:
	@bash scripts/install-deps --windows
	@bash scripts/windows-toolchain $(shell n=$(JOBS); echo $$((n < 8 ? n : 8)))

# The Windows builds checked under Wine (WINDOWS_BUILD): the Qt-free core and convert, their
# tests, and convert's output in every format compared byte for byte with the Linux build's;
# then, against the cached toolchain (built when missing), the window and the command line with
# Qt and PROJ, the window's tests, the deployed folder, the setup program and portable zip
# (WINDOWS_BUILD/package) and the setup program's install, start, open, save and uninstall.
WINDOWS_BUILD ?= build-windows
test-windows: build
	@bash scripts/install-deps --windows
	@bash scripts/test-windows $(BUILD) $(WINDOWS_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD)

# Pictures of the main window with a small job and of the plan view with the demo job, for the
# README (needs xvfb-run).
.PHONY: screenshot
screenshot: build
	@mkdir -p docs/screenshots
	@xvfb-run -a -s "-screen 0 1024x900x24" $(BUILD)/src/app/stationlink-screenshot docs/screenshots/main-window.png \
		samples/demo.JPT docs/screenshots/plan-view.png

# The desktop program against a simulated instrument on a pseudo-terminal, in a folder of its
# own (BUILD/demo): F9 receives the demo job, F10 sends it back.
.PHONY: demo
demo: build
	@bash samples/run-demo $(BUILD)
