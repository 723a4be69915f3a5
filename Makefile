# The two commands a player or developer needs: `make run` and `make test`.
# Both install what is missing first (Debian packages, via scripts/install-deps.sh, which
# reads them from debian/control and debian/tests/control): `make run` only what building
# and running the game needs, `make test` the test tools too.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The web page's own Emscripten build, and the port `make web-run` serves it on.
WEB_BUILD ?= build-web
PORT ?= 8000

.PHONY: all deps deps-run configure configure-run build run test bench install package format \
  format-check lint tidy lint-deps clean web-deps web web-run

all: build

deps-run:
	@scripts/install-deps.sh run

deps:
	@scripts/install-deps.sh test

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
  -DVELMORA_WEB_DIST=$(abspath $(WEB_BUILD))/web/dist

configure: deps
	$(CONFIGURE) -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON $(CMAKE_FLAGS)

# The game alone needs no test tool: a new tree is configured without the tests and
# benchmarks; one that has them keeps them.
configure-run: deps-run
	$(CONFIGURE) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DVELMORA_BUILD_TESTS=OFF \
	  -DVELMORA_BUILD_BENCH=OFF) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Builds the game alone (target velmora), not the tests and benchmarks. Run as root with no
# login session (a container, su), there is no XDG_RUNTIME_DIR and Qt says so at start-up;
# the game is then given a private one in the build directory.
run: configure-run
	cmake --build $(BUILD) -j$(JOBS) --target velmora
	@if [ -z "$$XDG_RUNTIME_DIR" ]; then \
	  export XDG_RUNTIME_DIR="$(abspath $(BUILD))/runtime"; \
	  mkdir -p -m 700 "$$XDG_RUNTIME_DIR"; chmod 700 "$$XDG_RUNTIME_DIR"; fi; \
	$(BUILD)/shell/velmora

# Builds everything, then runs every test once. The browser tests drive the page, so it is
# built first; when that fails the other tests still run and the browser tests fail,
# saying what is missing. A page left from an earlier build is removed then, so that the
# browser tests never pass on a page the current sources did not build.
test: build
	-@$(MAKE) --no-print-directory web || rm -rf $(WEB_BUILD)/web/dist
	-@scripts/install-web-test-deps.sh
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The shell's benchmark needs no display: it runs on Qt's offscreen platform.
# A benchmark that crashes or reports an error fails the target.
bench: build
	@set -e; for b in $(BUILD)/bench/*_bench $(BUILD)/bench/*/*_bench; do \
	  if [ -x "$$b" ]; then \
	    out="$$b.json"; \
	    QT_QPA_PLATFORM=offscreen "$$b" --benchmark_out="$$out" --benchmark_out_format=json; \
	    if grep -q '"error_occurred": true' "$$out"; then \
	      echo "$$b: a benchmark reported an error" >&2; exit 1; fi; \
	  fi; done

install: build
	cmake --install $(BUILD)

# Debian's source and binary packages, built from debian/ by dpkg-buildpackage in a copy of
# the tree below $(BUILD)/package, and checked by lintian (packaging/check-deb.sh).
package: deps
	packaging/check-deb.sh $(abspath $(BUILD))/package

# The formatters and linters, each from Debian (scripts/install-lint-deps.sh); their settings
# are .clang-format, .clang-tidy, setup.cfg, .eslintrc.yml and .jsbeautifyrc. Debian's node
# tools find their own modules through NODE_PATH.
CXX_SOURCES = git ls-files '*.cpp' '*.h' '*.c'
PY_SOURCES = git ls-files '*.py'
JS_SOURCES = git ls-files '*.js' '*.mjs'
NODE_TOOLS = env NODE_PATH=/usr/share/nodejs ESLINT_USE_FLAT_CONFIG=false

lint-deps:
	@scripts/install-lint-deps.sh

format: lint-deps
	$(CXX_SOURCES) | xargs clang-format -i
	$(PY_SOURCES) | xargs autopep8 --in-place
	$(JS_SOURCES) | xargs $(NODE_TOOLS) js-beautify --config .jsbeautifyrc --replace --quiet

# Fails, naming the files, when a formatter would change any.
format-check: lint-deps
	$(CXX_SOURCES) | xargs clang-format --dry-run -Werror
	$(PY_SOURCES) | xargs autopep8 --diff --exit-code
	@bad=0; for f in $$($(JS_SOURCES)); do \
	  $(NODE_TOOLS) js-beautify --config .jsbeautifyrc "$$f" | cmp -s - "$$f" || \
	    { echo "format-check: js-beautify would change $$f" >&2; bad=1; }; \
	done; exit $$bad

lint: lint-deps
	$(PY_SOURCES) | xargs flake8
	$(JS_SOURCES) | xargs $(NODE_TOOLS) eslint --max-warnings 0

# clang-tidy over the project's own sources, as the build compiles them.
tidy: lint-deps build
	run-clang-tidy -p $(BUILD) -j$(JOBS) -quiet \
	  '$(abspath .)/(base|board|render|scores|game|session|ui|shell|tools|tests|bench)/'

# The web page: a static folder with index.html, one .js, one .wasm and a style sheet.
web-deps:
	@scripts/install-web-deps.sh

web: web-deps
	JOBS=$(JOBS) scripts/build-web.sh $(WEB_BUILD)

web-run: web
	node web/serve.mjs $(WEB_BUILD)/web/dist $(PORT)

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
