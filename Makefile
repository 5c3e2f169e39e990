# Thin wrapper over CMake. See README.md.
JOBS  ?= $(shell nproc)
# A compiler cache, where the machine has one, makes rebuilds of several checkouts cheap.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Options for every configuration, e.g. QEL_CMAKE_ARGS=-DQEL_WERROR=ON (taken when a build folder is made).
QEL_CMAKE_ARGS ?=
CMAKE := cmake -G Ninja -Wno-dev $(LAUNCHER) $(QEL_CMAKE_ARGS)

.PHONY: deps run test bench tsan fuzz pictures clean

deps:
	@scripts/install-deps

build/release/build.ninja: | deps
	$(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release

build/asan/build.ninja: | deps
	$(CMAKE) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=address,undefined

# The parsers of server bytes and stored files live below the screens: the fuzzing build leaves the drawing
# areas out. The ThreadSanitizer build has every area but builds only the programs labelled tsan (the
# threaded code, and one road of the whole application).
FUZZ_AREAS := platform/foundation;platform/net;src/toolkit;src/quote;src/trade;sim;integration

build/tsan/build.ninja: | deps
	$(CMAKE) -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=thread

build/fuzz/build.ninja: | deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DQEL_FUZZ=ON -DQEL_SANITIZE=address,undefined \
	    "-DQEL_AREAS=$(FUZZ_AREAS)"

# The application and the two test servers only; tests and benchmarks are built by test and bench.
run: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target qel-app quote-sim trade-sim
	@scripts/run-app build/release

test: deps build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS) --timeout 300

tsan: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target tsan_tests
	cd build/tsan && ctest --output-on-failure -j $(JOBS) -L tsan --timeout 300

fuzz: deps build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS) --target $$(cmake --build build/fuzz --target help | sed -n 's/^\(fuzz_[a-z_0-9]*\):.*/\1/p' | tr '\n' ' ')
	cd build/fuzz && ctest --output-on-failure -j $(JOBS) -L fuzz --timeout 120

# The indicator benchmark also times TA-Lib and Tulip Indicators where npm can fetch their sources into the
# build folder (the script says whether it did); nothing else needs them.
bench: deps build/release/build.ninja
	@if scripts/fetch-bench-peers build/release/bench-peers; then $(CMAKE) -S . -B build/release >/dev/null; fi
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Pictures of the framework's screens and the drawing helpers, for a person to look at.
pictures: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target make-pictures
	build/release/tools/pictures/make-pictures build/release/pictures

clean:
	rm -rf build
