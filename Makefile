# One command for each job: `make` builds everything into build/, `make run`
# starts the program, `make test` runs every test, `make bench` measures,
# `make install` puts it into the user's menu. Each target that builds
# installs the Debian packages it lacks (SKIP_DEPS=1: none).
B ?= build
NATIVE := $(B)/native
CROSS := $(B)/cross
DIST := $(B)/dist
ASSETS := $(B)/assets
# Where `make run` plays: a developer's folder, apart from the installed
# program's play folder (under PREFIX/share/tintalo14/).
PLAY ?= $(HOME)/.local/share/tintalo14-dev/play
PREFIX ?= $(HOME)/.local
DESTDIR ?=
KEEP_PAGES ?= 1
JOBS ?= $(shell nproc)
# The one version number of the build (also in the about box and the exe's
# version resource).
VERSION := $(shell cat VERSION)
ZIP := $(B)/tintalo14-$(VERSION).zip
# The zip's one time for every file: the last commit's, so the same commit
# gives the same zip.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 946684800)
export SOURCE_DATE_EPOCH
# The asset generator, and what must be built before it runs. The check that
# builds the cross part a second time elsewhere points both at the first build.
ASSETS_TOOL ?= $(B)/bin/tintalo-assets
ASSETS_NEEDS ?= native
# Cross targets to build (empty: all, including the test helpers).
CROSS_TARGETS ?=
WERROR ?= ON
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps native assets cross dist-folder run test unit e2e bench dist zip sheet clean \
  screenshots install install-built uninstall

all: deps native assets cross dist-folder

# The package groups of scripts/install-deps.sh that the goals need: every
# goal that builds needs "build"; clean and uninstall need none.
DEP_GROUPS := build
ifneq ($(filter run install bench screenshots test e2e,$(MAKECMDGOALS)),)
DEP_GROUPS += wine
endif
ifneq ($(filter install,$(MAKECMDGOALS)),)
DEP_GROUPS += install
endif
ifneq ($(filter test unit e2e bench screenshots,$(MAKECMDGOALS)),)
DEP_GROUPS += test
endif
deps:
	@SKIP_DEPS=$(SKIP_DEPS) bash scripts/install-deps.sh $(DEP_GROUPS)

native: deps
	@cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTINTALO_OUT=$(abspath $(B)) -DTINTALO_WERROR=$(WERROR) \
	  -DTINTALO_DIST=$(abspath $(DIST)) -DTINTALO_CROSS_BIN=$(abspath $(CROSS))/bin >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

assets: $(ASSETS_NEEDS)
	@$(ASSETS_TOOL) $(ASSETS) $(DIST)

cross: assets
	@cmake -S . -B $(CROSS) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake) \
	  -DTINTALO_OUT=$(abspath $(CROSS)) -DTINTALO_WERROR=$(WERROR) \
	  -DTINTALO_ASSETS_DIR=$(abspath $(ASSETS)) >/dev/null
	@cmake --build $(CROSS) -j $(JOBS) $(if $(CROSS_TARGETS),--target $(CROSS_TARGETS))

dist-folder: cross
	@mkdir -p $(DIST)/SaveTintalo14
	@cp $(CROSS)/bin/tintalo14.exe $(DIST)/tintalo14.exe
	@cp $(CROSS)/bin/tintalo-pages.exe $(DIST)/tintalo-pages.exe
	@sed -e 's/@VERSION@/$(VERSION)/' -e 's/$$/\r/' packaging/windows/readme.txt >$(DIST)/readme.txt
	@echo "release folder: $(DIST)"

run: all
	@bash scripts/run.sh $(abspath $(DIST)) $(PLAY)

unit: native
	@cd $(NATIVE) && ctest -L unit -j $(JOBS) --timeout 300 --output-on-failure

test: all
	@bash scripts/test.sh $(NATIVE) $(JOBS)

e2e: all
	@cd $(NATIVE) && ctest -L e2e -j $(JOBS) --timeout 300 --output-on-failure

# Figures, not tests: each benchmark against a reference measured in the same
# run, repeated BENCH_REPS times in a shuffled order (so that a change in the
# machine's load falls on both sides alike); the "ratio" lines give the medians.
BENCH_REPS ?= 5
BENCH_FLAGS = --benchmark_repetitions=$(BENCH_REPS) --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true
bench: all
	@$(B)/bin/tintalo-bench $(BENCH_FLAGS)
	@$(B)/bin/tintalo-bench-music $(BENCH_FLAGS)
	@$(B)/bin/tintalo-bench-wine $(BENCH_FLAGS)

dist: all zip

zip: dist-folder
	@bash scripts/release-zip.sh $(DIST) $(ZIP)
	@echo "wrote $(ZIP)"

# One PNG of every picture, the screens as they are put together, and the pages.
sheet: assets
	@$(B)/bin/tintalo-assets --sheet $(ASSETS) $(DIST) $(B)/sheet.png
	@echo "wrote $(B)/sheet.png"

clean:
	rm -rf $(B)

# Into PREFIX (default ~/.local, no root): the release, a launcher, the page
# tool, the menu entry and the program's icon; the child's play folder is
# seeded once. install-built installs what is built, without building.
install: dist-folder
	@$(MAKE) --no-print-directory install-built

install-built:
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" VERSION="$(VERSION)" bash scripts/install.sh install \
	  $(DIST) $(B)/bin/tintalo-pages packaging/linux

# Removes what make install put there; the pages stay unless KEEP_PAGES=0.
uninstall:
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" KEEP_PAGES="$(KEEP_PAGES)" bash scripts/install.sh uninstall

# The README's pictures, taken by the end-to-end driver from the running
# program under Wine: intro, colouring screen, about box, ending screen, a
# parent's own page being coloured and its printed sheet.
SHOTS ?= docs/screenshots
screenshots: all
	@TINTALO_SCREENSHOTS=$(abspath $(SHOTS)) $(B)/bin/tintalo-e2e-screenshots \
	  --gtest_filter=ScreensTest.Screenshots --gtest_brief=1
	@TINTALO_SCREENSHOTS=$(abspath $(SHOTS)) $(B)/bin/tintalo-e2e-readme-shots --gtest_brief=1
	@echo "wrote $(SHOTS)/intro.png colouring.png about.png ending.png own-page.png printed.png"
