# What a person types. Each target installs what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: test play bench sanitize fuzz fuzz-long games-clang bootstrap configure build install clean web web-serve web-test

test: build
	ctest --preset $(PRESET)

play: build
	./$(BUILD)/barricade

bench: bootstrap
	cmake --preset release
	cmake --build --preset release --target bench_all

sanitize:
	$(MAKE) test PRESET=sanitize

# The level loader and the input-script reader under libFuzzer (docs/fuzzing.md): a minute each
# as CI runs it, or half an hour each.
fuzz: bootstrap
	scripts/fuzz 60

fuzz-long: bootstrap
	scripts/fuzz 1800

# The recorded games played by the clang build (the fuzz preset's, instrumented and checked),
# compared with the record the GCC build made: one seed, one game with either compiler.
games-clang: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz --target barricade
	scripts/trace-hashes --bin build/fuzz/barricade --jobs 2 --check tests/levels/trace_hashes.txt

bootstrap:
	@scripts/bootstrap

# The game on a web page (docs/web.md): build/web/ with index.html, barricade.js, barricade.wasm
# and the packed levels, built by Debian's emscripten; the libraries once, under build/web-deps.
web:
	@scripts/bootstrap-web
	scripts/web-build

# Serves build/web on this machine only; open http://127.0.0.1:8000/ in a browser.
web-serve: web
	python3 -m http.server --bind 127.0.0.1 --directory build/web 8000

# The browser build played in headless chromium (CTest label web).
web-test: web build
	ctest --preset web

configure: bootstrap
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

# The program, its levels, a desktop entry and the icon under PREFIX (default /usr/local).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
