# Entry points: `make test` (what CI runs), `make run` (ARGS for velmor), `make bench`, `make check-sanitize`, `make stress`.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS       ?=

.PHONY: setup configure build run test bench check-sanitize stress clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/desktop/velmor $(ARGS)

# The benchmarks are built too, so that they keep compiling; they run only under `make bench`.
test: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	env -u DISPLAY -u WAYLAND_DISPLAY $(BUILD)/desktop/velmor --selftest

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

check-sanitize: setup
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Hostile requests through vel-probe for SECONDS seconds (SEED for a run that can be
# repeated), on the sanitizer build unless STRESS_BUILD names another; that build is many
# times slower, so its replies have 30 s before they count as hangs.
SECONDS      ?= 60
SEED         ?=
STRESS_BUILD ?= $(SAN_BUILD)
stress: setup
	cmake -S . -B $(STRESS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(if $(filter $(SAN_BUILD),$(STRESS_BUILD)),-DVEL_SANITIZE=ON) $(CMAKE_ARGS)
	cmake --build $(STRESS_BUILD) -j $(JOBS) --target vel-probe
	/usr/bin/python3 tools/vel-stress/vel_stress.py --probe $(STRESS_BUILD)/tools/vel-probe/vel-probe --seconds $(SECONDS) $(if $(SEED),--seed $(SEED)) $(if $(filter $(SAN_BUILD),$(STRESS_BUILD)),--reply-limit 30)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
