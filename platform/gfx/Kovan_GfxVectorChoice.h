#pragma once
// The width of the vectors the device's row code runs on: the SSE2 rows every x86-64
// processor has, or their AVX2 variants (256-bit integer lanes) on a processor with AVX2,
// FMA and F16C. Chosen once as a device is made, from the processor's features and
// Kovan_GfxControl::sse2Only; both write the same pixels, operation for operation.

// The attribute of an AVX2 variant's functions: only a function that has it may use the
// instructions (a lambda inside one does not inherit it); the functions it calls inline.
#define KOVAN_GFX_AVX2 gnu::target("avx2,fma,f16c")

enum class Kovan_GfxVectors { Sse2, Avx2 };

// Whether this processor runs the AVX2 variants.
bool Kovan_GfxVectors_MachineHasAvx2();

// Settles the rows' vectors: AVX2 where the machine has it, unless `sse2Only`. Called as a
// device is made, before any draw (the band threads read the choice while they draw).
void Kovan_GfxVectors_Choose(bool sse2Only);
Kovan_GfxVectors Kovan_GfxVectors_Chosen();
