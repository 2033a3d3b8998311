# The two set-up commands of a fresh Debian 12 machine:
#   make run    installs what is missing, builds, starts the viewer
#   make test   installs what is missing, builds, runs every test
# (also with the sanitizers)
# and beside them:
#   make install [PREFIX=/usr/local] [DESTDIR=...]   make uninstall (the same)
#   make package   the Debian package build/orbanex_VERSION_amd64.deb

BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS := $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
            zlib1g-dev libsdl2-dev libx11-dev console-setup-linux hershey-fonts-data xvfb xauth xdotool \
            x11-apps x11-xkb-utils libdxflib-dev clang libclang-rt-14-dev \
            desktop-file-utils libxml2-utils man-db dpkg-dev file bsdextrautils
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test deps build build-sanitize demo install uninstall package

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update -qq && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBANEX_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)

run: build
	@tools/run.sh $(BUILD)

demo: build
	@tools/demo.sh $(BUILD)

test: build build-sanitize
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)
	fuzz/run.sh 60 $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@tools/uninstall.sh $(BUILD) $(PREFIX) "$(DESTDIR)"

package: build
	cd $(BUILD) && cpack -G DEB
