# One command for each job: `make` builds everything into build/, `make run`
# starts the program, `make test` runs every test. Each installs what it lacks.
B ?= build
NATIVE := $(B)/native
CROSS := $(B)/cross
DIST := $(B)/dist
ASSETS := $(B)/assets
PLAY ?= $(HOME)/.local/share/tintalo14/play
JOBS ?= $(shell nproc)
WERROR ?= ON
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps native assets cross dist-folder run test unit e2e dist sheet clean

all: deps native assets cross dist-folder

deps:
	@bash scripts/install-deps.sh

native: deps
	@cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTINTALO_OUT=$(abspath $(B)) -DTINTALO_WERROR=$(WERROR) \
	  -DTINTALO_DIST=$(abspath $(DIST)) -DTINTALO_CROSS_BIN=$(abspath $(CROSS))/bin >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

assets: native
	@$(B)/bin/tintalo-assets $(ASSETS) $(DIST)

cross: assets
	@cmake -S . -B $(CROSS) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake) \
	  -DTINTALO_OUT=$(abspath $(CROSS)) -DTINTALO_WERROR=$(WERROR) \
	  -DTINTALO_ASSETS_DIR=$(abspath $(ASSETS)) >/dev/null
	@cmake --build $(CROSS) -j $(JOBS)

dist-folder: cross
	@mkdir -p $(DIST)/SaveTintalo14
	@cp $(CROSS)/bin/tintalo14.exe $(DIST)/tintalo14.exe
	@cp $(CROSS)/bin/tintalo-pages.exe $(DIST)/tintalo-pages.exe
	@echo "release folder: $(DIST)"

run: all
	@bash scripts/run.sh $(abspath $(DIST)) $(PLAY)

unit: native
	@cd $(NATIVE) && ctest -L unit -j $(JOBS) --output-on-failure

test: all
	@bash scripts/test.sh $(NATIVE) $(JOBS)

e2e: all
	@cd $(NATIVE) && ctest -L e2e --output-on-failure

dist: all
	@rm -f $(B)/tintalo14.zip
	@cd $(DIST) && zip -qr $(abspath $(B))/tintalo14.zip .
	@echo "wrote $(B)/tintalo14.zip"

# One PNG of every picture, the screens as they are put together, and the pages.
sheet: assets
	@$(B)/bin/tintalo-assets --sheet $(ASSETS) $(DIST) $(B)/sheet.png
	@echo "wrote $(B)/sheet.png"

clean:
	rm -rf $(B)

# The README's pictures, taken by the end-to-end driver from the running
# program under Wine: intro, colouring screen, about box, ending screen.
SHOTS ?= docs/screenshots
screenshots: all
	@TINTALO_SCREENSHOTS=$(abspath $(SHOTS)) $(B)/bin/tintalo-e2e-screens \
	  --gtest_filter=ScreensTest.Screenshots --gtest_brief=1
	@echo "wrote $(SHOTS)/intro.png colouring.png about.png ending.png"
