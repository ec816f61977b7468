# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands:
#   make run    installs what is missing, builds and starts Mojikoro
#   make test   installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 10

BUILD_DEPS = cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libwayland-dev \
  libxcb1-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-xkb-dev libdbus-1-dev fonts-noto-cjk \
  librsvg2-bin qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
TEST_DEPS = skkdic edict bsdextrautils xvfb xauth xclip xdotool openbox x11-utils x11-xkb-utils x11-xserver-utils clang libclang-rt-14-dev dbus-daemon python3 \
  fcitx5 fcitx5-frontend-qt6 fcitx5-anthy desktop-file-utils appstream ibus ibus-anthy libglib2.0-bin sway kwin-wayland mutter xwayland wl-clipboard xdg-desktop-portal xdg-desktop-portal-kde unzip tk
BENCH_DEPS = libbenchmark-dev nkf hyperfine bsdextrautils imagemagick icu-devtools time skkdic edict manpages-ja debian-reference-ja
# cpack -G DEB: dpkg-shlibdeps (dpkg-dev) and file, which it uses to find the binaries;
# lintian checks the package.
PACKAGE_DEPS = dpkg-dev file lintian
LINT_DEPS = clang-tidy shellcheck
# The newest package cpack made.
DEB = $$(ls -t $(BUILD)/mojikoro_*.deb | head -n 1)

.PHONY: all deps test-deps build run test test-portable format lint fuzz bench test-asan package deb-lint \
  deb-smoke clean

all: build

deps:
	@scripts/install-deps.sh $(BUILD_DEPS)

test-deps: deps
	@scripts/install-deps.sh $(TEST_DEPS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/mojikoro

test: test-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Qt-free tests built as for a machine without SSE2 (arm64, armhf, ppc64el): the
# compiler is denied SSE2, so encoding/scan.h takes its portable blocks (other machines
# take them anyway).
NO_SSE2 = $(if $(filter x86_64 i686,$(shell uname -m)),-mno-sse2)
test-portable: test-deps
	cmake -S . -B $(BUILD)-portable -DMOJIKORO_GUI=OFF \
	  -DCMAKE_CXX_FLAGS=$(NO_SSE2) $(CMAKE_FLAGS)
	cmake --build $(BUILD)-portable -j $(JOBS)
	cd $(BUILD)-portable && ctest --output-on-failure -j $(JOBS)

# clang-format on every tracked C and C++ file (scripts/check-format.sh checks the same list).
format:
	scripts/check-format.sh --fix

# shellcheck on the scripts and clang-tidy on the shipped code; both must be clean.
lint: build
	@scripts/install-deps.sh $(LINT_DEPS)
	scripts/lint.sh $(BUILD) $(JOBS)

# libFuzzer targets, built with clang in their own tree and each run for FUZZ_SECONDS.
fuzz: test-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DMOJIKORO_FUZZ=ON -DMOJIKORO_GUI=OFF -DBUILD_TESTING=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_all
	scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: deps
	@scripts/install-deps.sh $(BENCH_DEPS)
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DMOJIKORO_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/bench.sh $(BUILD)-bench

test-asan: test-deps
	cmake -S . -B $(BUILD)-asan -DMOJIKORO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

package: build
	@scripts/install-deps.sh $(PACKAGE_DEPS)
	cd $(BUILD) && cpack -G DEB

# Debian's own checks of the package, every tag shown: any error fails, and so does any
# hardening tag (the build's flags are Debian's).
deb-lint: package
	lintian --fail-on error -I --display-level '>=pedantic' $(DEB) > $(BUILD)/lintian.log || \
	  { cat $(BUILD)/lintian.log; exit 1; }
	cat $(BUILD)/lintian.log
	! grep hardening-no- $(BUILD)/lintian.log

# Installs the package into a clean Debian 12 root (debootstrap) and starts both programs there.
deb-smoke: deb-lint
	@scripts/install-deps.sh debootstrap
	scripts/deb-smoke.sh $(DEB)

clean:
	rm -rf $(BUILD) $(BUILD)-portable $(BUILD)-fuzz $(BUILD)-bench $(BUILD)-asan
