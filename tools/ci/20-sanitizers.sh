#!/usr/bin/env bash
# A separate AddressSanitizer + UndefinedBehaviorSanitizer build with clang 14:
# the unit suite and the tests that load the built module (factory, state
# streams and audio blocks, process-path allocations) run once under the
# sanitizers, then the two state fuzzers run for a bounded time each from their
# seed corpora and dictionaries: the processor's own state loading, and state
# restore through the sanitized module's VST3 interfaces.
set -euo pipefail
jobs="$(nproc)"
fuzz_seconds="${BRASKO_FUZZ_SECONDS:-60}"
build=build-asan

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRASKO_SANITIZE=ON -DBRASKO_FUZZ=ON \
    -DBRASKO_BUILD_BENCH=OFF -DBRASKO_BUILD_TOOLS=OFF
cmake --build "$build" --parallel "$jobs" --target brasko_unit_tests brasko_factory_tests \
    brasko_module_tests brasko_module_realtime_tests StateFuzzer ModuleStateFuzzer

supp="$PWD/tools/ci/lsan.supp"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"

xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/brasko_unit_tests"
"$build/tests/factory/brasko_factory_tests"
"$build/tests/module/brasko_module_tests"
"$build/tests/module/brasko_module_realtime_tests"

# The fuzzer explores a scratch copy, so the committed seeds stay as they are.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp -n tests/fuzz/corpus/* "$corpus"/
mkdir -p "$build/fuzz-artifacts"
"$build/tests/fuzz/StateFuzzer" "$corpus" \
    -dict=tests/fuzz/state.dict -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/"

# State restore through the module: whole streams, at most 16 KB each; a load
# of 2 s or more is a finding (the harness checks it too).
module_corpus="$build/module-fuzz-corpus"
mkdir -p "$module_corpus"
cp -n tests/fuzz/module-corpus/* "$module_corpus"/
"$build/tests/fuzz/ModuleStateFuzzer" "$module_corpus" \
    -dict=tests/fuzz/module-state.dict -max_len=16384 \
    -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/module-"
