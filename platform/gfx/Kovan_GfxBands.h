#pragma once
// Large draws shared out in horizontal bands over a small pool of the device's own threads
// (this layer lies below the engine's job queue, so it keeps its own), the calling thread
// drawing bands too. The bands are disjoint rows of the target and each draws
// the draw's primitives in their order, so the pixels are those one thread writes. The
// threads sleep on a condition variable between draws: an idle device costs nothing.

#include <cstdint>

// Rows [top, bottom) split into `bands` bands of near-equal height; draw(context, index,
// bandTop, bandBottom) runs once per band, on the pool's threads and the caller's. Returns
// when every band is drawn. The threads take the bands in turn as they finish one, so
// `bands` may be more than Kovan_GfxBands_Threads() + 1, evening out bands of unequal work.
using Kovan_GfxBandDraw = void (*)(void* context, int32_t index, int32_t top, int32_t bottom);
void Kovan_GfxBands_Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context);

// The pool's threads, started on first use up to `threads` (never stopped before the
// process ends); the count in use, fewer when a thread could not be started.
int32_t Kovan_GfxBands_Threads(int32_t threads);

// The pool's size by default: one thread fewer than the processors, at most 3.
int32_t Kovan_GfxBands_DefaultThreads();
