# What a person types. Each target installs what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: test play bench sanitize fuzz fuzz-long bootstrap configure build install clean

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
