/*
 * Holds one process-wide choice of vector width, which stays at SSE2 until a choice is made.
 */
#include "platform/gfx/Kovan_GfxVectorChoice.h"

#include <cpuid.h>

#include <atomic>

namespace {

std::atomic<Kovan_GfxVectors> g_eChosen{Kovan_GfxVectors::Sse2};

// F16C is asked of the processor itself: not every compiler's feature builtin knows it.
bool HasF16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
}

}  // namespace

bool Kovan_GfxVectors_MachineHasAvx2() {
  // All three are required because the AVX2 functions are compiled with all of them enabled.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && HasF16c();
}

void Kovan_GfxVectors_Choose(bool sse2Only) {
  const bool wide = !sse2Only && Kovan_GfxVectors_MachineHasAvx2();
  // Relaxed order is enough for the flag itself, as no other data is published through it.
  g_eChosen.store(wide ? Kovan_GfxVectors::Avx2 : Kovan_GfxVectors::Sse2, std::memory_order_relaxed);
}

Kovan_GfxVectors Kovan_GfxVectors_Chosen() { return g_eChosen.load(std::memory_order_relaxed); }
