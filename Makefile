# make test | make demo | make bench [BENCH="core packed_lua"] | make fuzz   (SANITIZE=address,undefined or thread)
SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),)
BUILD ?= build
else
BUILD ?= build-$(subst $(comma),-,$(SANITIZE))
endif
comma := ,
# Fuzzers run at once (the machine is shared).
FUZZ_PARALLEL ?= 1
# The fuzz targets and what they link.
FUZZ_FOLDERS := platform/math;platform/core;platform/lua;platform/lua/modules;platform/net;platform/assets;platform/render;platform/text;platform/canvas;platform/sdftext;platform/events;platform/motion;platform/skeleton;platform/physics2d;platform/device;platform/sdk;host/util;host/lua;host/net;host/content;host/boot;host/entry;services;pinball;tools

.PHONY: deps configure build test demo bench fuzz plinko clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVINA_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp $(TSAN_OPTIONS)" ctest --output-on-failure -j $(JOBS) $(if $(findstring thread,$(SANITIZE)),-L threads,)

demo: build
	@scripts/demo $(BUILD)

bench: build
	@scripts/bench $(BUILD) $(BENCH)

# The seed corpora come from the regular build's packer (scripts/fuzz-seeds).
fuzz: build
	@cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVINA_FUZZ=ON -DCORVINA_BENCH=OFF \
		-DCORVINA_ONLY="$(FUZZ_FOLDERS)" >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@FUZZ_PARALLEL=$(FUZZ_PARALLEL) SEED_BUILD=$(BUILD) scripts/fuzz build-fuzz $(FUZZ_SECONDS)

RUNS ?= 500
plinko: build
	@$(BUILD)/tools/corvina-plinko-record/corvina-plinko-record --out $(BUILD)/plinko --runs $(RUNS)

clean:
	rm -rf build build-*
