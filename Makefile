# Thin wrappers over the CMake presets.
.PHONY: run test sanitize coverage format check-format packages release bench fuzz

run: release
	build/release/bin/vqcg build examples/cruise.json --out out/cruise

test: release
	ctest --preset release

sanitize: packages
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# Which code the tests and builds of the examples run: a table by folder, build/coverage/unrun.txt and an HTML report.
coverage: packages
	cmake --preset coverage
	cmake --build --preset coverage
	scripts/coverage

release: packages
	cmake --preset release
	cmake --build --preset release

# Times whole builds of generated models; a benchmark, not a test. BENCH_ARGS passes options, e.g. --sizes 1000.
bench: release
	mkdir -p build/bench
	clang++ -std=c++20 -O2 -Wall -Wextra bench/bench.cpp -o build/bench/bench
	build/bench/bench --vqcg build/release/bin/vqcg --work build/bench $(BENCH_ARGS)

# Feeds variations of the examples to load and build under the sanitizers; each finding is written to build/fuzz/findings/.
# FUZZ_ARGS passes libFuzzer's options, e.g. FUZZ_ARGS='-max_total_time=3600 -fork=2 -ignore_crashes=1'.
# VQCG_FUZZ_INTERNAL=keep:DIR keeps in DIR one model for each internal error that the run meets.
FUZZ_ARGS ?= -max_total_time=600
fuzz: packages
	cmake --preset fuzz
	cmake --build --preset fuzz
	mkdir -p build/fuzz/corpus build/fuzz/findings
	build/fuzz/bin/vqcg_fuzz build/fuzz/corpus examples -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
	    -artifact_prefix=build/fuzz/findings/ $(FUZZ_ARGS)

format: packages
	scripts/format

check-format: packages
	scripts/format --check

packages:
	scripts/install-packages
