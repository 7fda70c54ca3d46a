// One main for all benchmarks of the game: each file of this folder adds its own.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
