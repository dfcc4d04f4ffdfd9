# Thin wrappers over the CMake presets.
.PHONY: run test sanitize format check-format packages release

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

format: packages
	scripts/format

check-format: packages
	scripts/format --check

packages:
	scripts/install-packages
