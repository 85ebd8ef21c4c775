// The engine's formatter against the C library's snprintf on typical log lines, and
// the number parsers against strtol / strtof.
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_TextParse.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLineRoom = 256;

// A line of the loader's log: text, a name, counts and a time.
void BM_FormatLogLine(benchmark::State& state) {
  char line[kLineRoom];
  int frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kovan_String_Format(line, "[%6d] Loaded chunk %s (%u bytes) in %.3f ms",
                                                 kLineRoom, true, frame++, "Envs\\Level01\\Level01.pc",
                                                 48213u, 1.625));
    benchmark::ClobberMemory();
  }
}

void BM_SnprintfLogLine(benchmark::State& state) {
  char line[kLineRoom];
  int frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(line, kLineRoom, "[%6d] Loaded chunk %s (%u bytes) in %.3f ms",
                                           frame++, "Envs\\Level01\\Level01.pc", 48213u, 1.625));
    benchmark::ClobberMemory();
  }
}

// A console line of text conversions only, where the formatter needs no C library call.
void BM_FormatTextLine(benchmark::State& state) {
  char line[kLineRoom];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kovan_String_Format(line, "%s: %-24s = %s", kLineRoom, true, "ListVars",
                                                 "Render.Enable.Fog", "true"));
    benchmark::ClobberMemory();
  }
}

void BM_SnprintfTextLine(benchmark::State& state) {
  char line[kLineRoom];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(line, kLineRoom, "%s: %-24s = %s", "ListVars", "Render.Enable.Fog", "true"));
    benchmark::ClobberMemory();
  }
}

// Wide HUD text with a number, as the game formats its messages.
void BM_FormatWideLine(benchmark::State& state) {
  char16_t line[kLineRoom];
  int score = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Kovan_String_FormatWide(line, u"%s killed %s (%d)", kLineRoom, true, u"Player", u"Enemy", score++));
    benchmark::ClobberMemory();
  }
}

void BM_ParseInt(benchmark::State& state) {
  int32_t value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_Text_ParseInt(" -123456", &value, false));
}

void BM_Strtol(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtol(" -123456", nullptr, 10));
}

void BM_ParseFloat(benchmark::State& state) {
  float value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_Text_ParseFloat("1234.5678f", &value));
}

void BM_Strtof(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtof("1234.5678", nullptr));
}

}  // namespace

BENCHMARK(BM_FormatLogLine);
BENCHMARK(BM_SnprintfLogLine);
BENCHMARK(BM_FormatTextLine);
BENCHMARK(BM_SnprintfTextLine);
BENCHMARK(BM_FormatWideLine);
BENCHMARK(BM_ParseInt);
BENCHMARK(BM_Strtol);
BENCHMARK(BM_ParseFloat);
BENCHMARK(BM_Strtof);

BENCHMARK_MAIN();
