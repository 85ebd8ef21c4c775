#pragma once
// Large draws shared out in horizontal bands over a pool of the device's own threads
// (this layer lies below the engine's job queue, so it keeps its own), the calling thread
// drawing bands too. The bands are disjoint rows of the target and each draws
// the draw's primitives in their order, so the pixels are those one thread writes. The
// threads sleep on a condition variable between draws: an idle device costs nothing.

#include <cstdint>

// The most threads the pool grows to: sixteen drawing threads with the caller.
constexpr int32_t kGfxBandsMostThreads = 15;

// Rows [top, bottom) split into `bands` bands of near-equal height; draw(context, index,
// bandTop, bandBottom) runs once per band, on the caller's thread and up to `threads` of the
// pool's (those started). Returns when every band is drawn. The threads take the bands in
// turn as they finish one, so `bands` may be more than the threads, evening out bands of
// unequal work.
using Kovan_GfxBandDraw = void (*)(void* context, int32_t index, int32_t top, int32_t bottom);
void Kovan_GfxBands_Run(int32_t top, int32_t bottom, int32_t bands, Kovan_GfxBandDraw draw, void* context,
                        int32_t threads = kGfxBandsMostThreads);

// The pool's threads, started on first use up to `threads` (never stopped before the
// process ends); the count of them a draw asking for `threads` uses, fewer when a thread
// could not be started.
int32_t Kovan_GfxBands_Threads(int32_t threads);

// The pool's size a setting asks for on a machine of `processors` processors: the setting's
// whole number from 0 to kGfxBandsMostThreads, or, with no setting, one thread fewer than the
// processors (at most kGfxBandsMostThreads). False for a setting that is not such a number
// (`threads` is then the default).
bool Kovan_GfxBands_ThreadsFor(const char* setting, int32_t processors, int32_t* threads);

// The pool's size by default: the environment's KOVAN_GFX_THREADS, else one thread fewer than
// the processors the process may run on, as Kovan_GfxBands_ThreadsFor settles it; a bad
// setting is logged.
int32_t Kovan_GfxBands_DefaultThreads();
