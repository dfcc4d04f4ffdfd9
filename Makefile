# Thin wrappers over the CMake presets.
.PHONY: run test sanitize format check-format packages release bench

run: release
	build/release/bin/vqcg build examples/cruise.json --out out/cruise

test: release
	ctest --preset release

sanitize: packages
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

release: packages
	cmake --preset release
	cmake --build --preset release

# Times whole builds of generated models; a benchmark, not a test. BENCH_ARGS passes options, e.g. --sizes 1000.
bench: release
	mkdir -p build/bench
	clang++ -std=c++20 -O2 -Wall -Wextra bench/bench.cpp -o build/bench/bench
	build/bench/bench --vqcg build/release/bin/vqcg --work build/bench $(BENCH_ARGS)

format: packages
	scripts/format

check-format: packages
	scripts/format --check

packages:
	scripts/install-packages
