# What a person types. Each target installs what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: test play bench sanitize bootstrap configure build install clean

test: build
	ctest --preset $(PRESET)

play: build
	./$(BUILD)/barricade

bench: bootstrap
	cmake --preset release
	cmake --build --preset release --target bench_all

sanitize:
	$(MAKE) test PRESET=sanitize

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

# The program, its levels, a desktop entry and the icon under PREFIX (default /usr/local).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
