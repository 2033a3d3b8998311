# The two set-up commands of a fresh Debian 12 machine:
#   make run    installs what is missing, builds, starts the viewer
#   make test   installs what is missing, builds, runs every test
# (also with the sanitizers, and the web build in a browser)
# and beside them:
#   make web       builds the page of the web build in build-web/site/
#   make install [PREFIX=/usr/local] [DESTDIR=...]   make uninstall (the same)
#   make package   the Debian package build/orbanex_VERSION_amd64.deb

BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS := $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
            zlib1g-dev libsdl2-dev libx11-dev console-setup-linux hershey-fonts-data xvfb xauth xdotool \
            x11-apps x11-xkb-utils libdxflib-dev clang libclang-rt-14-dev \
            desktop-file-utils libxml2-utils man-db dpkg-dev file bsdextrautils \
            emscripten nodejs
PREFIX ?= /usr/local
DESTDIR ?=
# The browser of the web build's test: without it the test is skipped,
# except under CI=true.
BROWSER_PACKAGES := chromium chromium-driver
WEB_BUILD := build-web
# Debian's emcc finds its JavaScript tools through NODE_PATH.
EMENV := env NODE_PATH=/usr/share/nodejs

.PHONY: run test deps build build-sanitize demo web install uninstall package

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	browser=""; for p in $(BROWSER_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || browser="$$browser $$p"; \
	done; \
	sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	if [ -n "$$missing$$browser" ]; then $$sudo apt-get update -qq || true; fi; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing || exit 1; \
	fi; \
	if [ -n "$$browser" ]; then \
	  echo "Installing:$$browser"; \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$browser || \
	    { [ "$${CI:-}" != "true" ] && echo "Cannot install$$browser: the browser test will be skipped"; }; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBANEX_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)

# The web build takes the tools and data files of the native build.
web: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target menu_file help_files font_file cell_font web_vdi_file
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DORBANEX_HOST_BUILD=$(abspath $(BUILD))
	$(EMENV) cmake --build $(WEB_BUILD) -j$(JOBS)
	@echo "The page: $(WEB_BUILD)/site/ (serve it, e.g. python3 -m http.server -d $(WEB_BUILD)/site 8000)"

run: build
	@tools/run.sh $(BUILD)

demo: build
	@tools/demo.sh $(BUILD)

test: build build-sanitize web
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)
	tests/web/run.sh $(BUILD) $(WEB_BUILD)
	fuzz/run.sh 60 $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@tools/uninstall.sh $(BUILD) $(PREFIX) "$(DESTDIR)"

package: build
	cd $(BUILD) && cpack -G DEB
