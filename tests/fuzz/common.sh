# What tests/fuzz/run and tests/fuzz/explore share: the fuzz build, the list of targets
# and the options every run takes. Sourced from the top of the tree.

build="${KOVAN_FUZZ_BUILD_DIR:-build/fuzz}"
jobs="${KOVAN_JOBS:-$(nproc)}"
targets=()

# Every run halts on the first report; one input may take 25 s and 2 GB, and no single
# allocation may pass 1 GB (the readers size their work from bytes that exist, and no
# input here is anywhere near that big).
# The corpus is never re-read while a run goes on (-reload=0): one process, one order.
kovan_fuzz_options=(-timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 -reload=0 -print_final_stats=0)
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# The gate runs its targets with address-space randomisation off and with an environment
# of their own: addresses feed what the fuzzer counts as new, and with the layout or the
# environment's size changing, the same seed reaches different inputs from run to run.
# Every path a target sees is relative to the top of the tree, so the layout does not
# depend on where the checkout lies either. Where the system refuses to fix the layout,
# runs go on without and say so.
kovan_fuzz_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  kovan_fuzz_layout=("$(command -v setarch)" "$(uname -m)" -R)
else
  kovan_fuzz_layout_varies=1
fi

# Runs a target in that fixed frame: kovan_fuzz_exec WORK BINARY ARGUMENTS..., where
# WORK is the folder a target may write files in (KOVAN_FUZZ_WORK).
kovan_fuzz_exec() {
  local work="$1"
  shift
  env -i "ASAN_OPTIONS=$ASAN_OPTIONS" "UBSAN_OPTIONS=$UBSAN_OPTIONS" "KOVAN_FUZZ_WORK=$work" \
    "${kovan_fuzz_layout[@]}" "$@"
}

# Configures and builds the fuzz configuration; fills `targets`, sorted by name. Source
# paths are written relative to the tree (-ffile-prefix-map), so a checkout anywhere
# builds the same binaries, with the same addresses. The libraries build in batches, as
# in the test preset, which makes a cold build of them faster.
kovan_fuzz_build() {
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -ffile-prefix-map=$PWD/=" -DKOVAN_FUZZ=ON -DKOVAN_TESTS=OFF \
    -DKOVAN_BENCH=OFF -DKOVAN_UNITY=ON >/dev/null
  mapfile -t targets < <(ninja -C "$build" -t targets all |
    sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' | LC_ALL=C sort -u)
  if [ "${#targets[@]}" -gt 0 ] && ! ninja -C "$build" -j "$jobs" "${targets[@]}" >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    return 1
  fi
}

kovan_fuzz_binary() { find "$build" -type f -name "$1" -perm -u+x | head -n 1; }

# The files kept for a target under a folder (tests/fuzz/corpus or .../regressions), in
# a fixed order: kovan_fuzz_inputs FOLDER TARGET. Some writers name the target's folder
# with its "fuzz_" prefix, others without; both are read.
kovan_fuzz_inputs() {
  local folder
  for folder in "$1/${2#fuzz_}" "$1/fuzz_${2#fuzz_}"; do
    if [ -d "$folder" ]; then find "$folder" -type f ! -name 'README*'; fi
  done | LC_ALL=C sort
}
