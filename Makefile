# Front door: `make check` installs what is missing, builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CMAKE_GEN := -G Ninja
CHECK_CONFIG := -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_WERROR=ON
RELEASE_CONFIG := -DCMAKE_BUILD_TYPE=Release

.PHONY: check deps run setup bench fuzz format clean campaign campaign-mutants

deps:
	@scripts/install-deps

# Tests run two per core: most cases spend their time waiting on a simulated instrument, not computing.
check: deps
	@cmake -S . -B build/check $(CMAKE_GEN) $(CHECK_CONFIG) >/dev/null
	@cmake --build build/check -j $(JOBS)
	@cd build/check && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --progress -j $$(($(JOBS) * 2))

# The long fault campaign: RUNS seeded runs per group of every protocol family (four groups each, and groups
# of late answers, of answers lost after a write, of a link turning slow, of the device going away and of faults
# that meet in one run, counted as the family's "-late", "-answers-lost", "-slow", "-gone" and "-meet" rows),
# and every case of the pseudo-terminal fault tables that `make check` samples, on the sanitizer build, or on the
# Release build with CAMPAIGN_BUILD=release; GROUPS=meet (a pattern) runs only the groups it names. Then the
# routines in simulated time: every combination of up to three faults on their first frames and DEEP seeded
# deeper ones, for the routines GROUPS names.
RUNS ?= 250
DEEP ?= 2000
GROUPS ?= .
CAMPAIGN_BUILD ?= check
campaign: deps
	@cmake -S . -B build/$(CAMPAIGN_BUILD) $(CMAKE_GEN) \
		$(if $(filter release,$(CAMPAIGN_BUILD)),$(RELEASE_CONFIG),$(CHECK_CONFIG)) >/dev/null
	@cmake --build build/$(CAMPAIGN_BUILD) -j $(JOBS) --target programming_campaign_tests programming_fault_tests \
		programming_boot_tests programming_cable_tests kv-simtime-campaign
	@scripts/run-campaign build/$(CAMPAIGN_BUILD) $(RUNS) $(JOBS) '$(GROUPS)'
	@scripts/run-simulation build/$(CAMPAIGN_BUILD) $(JOBS) '$(GROUPS)' $(DEEP)

# Proves the simulation's judge: each patch of tests/simtime/mutants breaks one answer rule of the routines;
# the campaign of a scratch copy so broken must report a broken run within MUTANT_SECONDS. MUTANTS (a
# pattern) runs only the patches it names; MUTANT_REAL_LINE=0 leaves the real line's faults out of the space.
MUTANTS ?= .
MUTANT_SECONDS ?= 240
MUTANT_REAL_LINE ?= 1
campaign-mutants: deps
	@cmake -S . -B build/release $(CMAKE_GEN) $(RELEASE_CONFIG) >/dev/null
	@cmake --build build/release -j 4 --target kv-simtime-campaign
	@scripts/campaign-mutants build/release '$(MUTANTS)' $(MUTANT_SECONDS) 2 $(MUTANT_REAL_LINE)

run: deps
	@cmake -S . -B build/release $(CMAKE_GEN) $(RELEASE_CONFIG) >/dev/null
	@cmake --build build/release -j $(JOBS) --target kestrovane
	@build/release/bin/kestrovane $(ARGS)

# The installer: build/release/bin/Setup, which carries this build's Kestrovane, full.per and its data, and
# with VENDOR=DIR every file of DIR (the instrument maker's boot kernels and disk driver).
setup: deps
	@cmake -S . -B build/release $(CMAKE_GEN) $(RELEASE_CONFIG) -DKV_VENDOR_DIR=$(if $(VENDOR),$(abspath $(VENDOR))) \
		>/dev/null
	@cmake --build build/release -j $(JOBS) --target own_setup
	@echo "Setup: build/release/bin/Setup"

bench: deps
	@cmake -S . -B build/release $(CMAKE_GEN) $(RELEASE_CONFIG) >/dev/null
	@cmake --build build/release -j $(JOBS)
	@scripts/run-bench build/release

fuzz: deps
	@cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build
