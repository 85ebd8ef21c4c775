#pragma once
// The chunk dispatcher: walks the chunks of a resource file and hands each to the loader
// that its type names in the chunk type table, then moves to the next chunk whatever the
// loader did. Types the table does not list go to the game's chunk hook. While the
// outermost file of a load is read, the loading screen's progress object is told how far
// the walk has come. Main thread only; loads nest (a loader may load another file).
//
// Failure rules: a loader that refuses its chunk is skipped past silently; a loader that
// reads past its chunk, or a file cut short, stops the walk at the next chunk and the
// load still succeeds with what was read before it. Every stop is reported to the chunk
// log (engine/files/chunks/Kovan_ChunkLog.h).

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

// The game's handler of unlisted types: (header buffer with the type read, stream). It
// may read the header itself; otherwise a 16-byte header is read after it returns.
using Kovan_Resource_ChunkHook = bool (*)(Kovan_ChunkHeader& header, Kovan_Stream& stream);

// The loading screen's progress object.
class Kovan_LoadProgress {
 public:
  virtual ~Kovan_LoadProgress() = default;
  // True when the screen must be redrawn.
  virtual bool SetFraction(float fraction) = 0;
  virtual void Draw() = 0;
  // The fraction a new load starts from; an object whose field belongs to another
  // thread answers from its own thread-safe copy.
  virtual float Fraction() const { return m_fFraction; }

  float m_fFraction = 0.0f;
};
using Kovan_LoadProgressCallback = void (*)(float fraction);
// The renderer's frame brackets around a progress redraw.
using Kovan_RenderFrameFunction = void (*)();

// Opens the file (the flag goes to open and close), walks it and closes it.
bool Kovan_Resource_LoadFile(const char* name, int32_t openFlag);
bool Kovan_Resource_LoadFilePlain(const char* name);
// Checks the container header and walks every chunk; false only when the header is
// refused. True also when the walk stopped at a stream error.
bool Kovan_Resource_ReadChunks(int32_t fileIndex);
// Reads and dispatches one chunk; false at the end (type 0) or once the stream is in error.
bool Kovan_Resource_ReadChunk(Kovan_Stream& stream);

void Kovan_Resource_SetChunkHook(Kovan_Resource_ChunkHook hook);
// The hook now installed (null for none), so a caller that replaces it can restore it.
Kovan_Resource_ChunkHook Kovan_Resource_GetChunkHook();

// With a progress object, the base fraction becomes its current fraction and target and
// callback are taken; with null, only the object is cleared.
void Kovan_Resource_SetLoadProgress(Kovan_LoadProgress* progress, float targetFraction,
                                    Kovan_LoadProgressCallback callback);
void Kovan_Resource_SetLoadTotal(uint32_t byteCount);
// Reports the fraction for a byte position of the outermost file; true when it was
// reported (a progress object is set and the total is above 0).
bool Kovan_Resource_UpdateLoadProgress(uint32_t bytePosition);
void Kovan_Resource_SetRenderFrameFunctions(Kovan_RenderFrameFunction beginFrame,
                                            Kovan_RenderFrameFunction endFrame);
// -1 when no load runs, 0 for the outermost file, more for nested loads.
int32_t Kovan_Resource_GetLoadDepth();
// Walks in progress (nested ones included).
int32_t Kovan_Resource_GetReaderNesting();

// What is left of the chunk being read from a file: loaders check the counts and sizes
// they read against it before they allocate or read. 0 when no chunk of that file is
// being read or the loader has reached or passed its end.
int64_t Kovan_Resource_GetChunkBytesLeft(int32_t fileIndex);
// True when `count` records of at least `smallestRecord` bytes (1 or more) fit in what is
// left of the chunk.
bool Kovan_Resource_ChunkHolds(int32_t fileIndex, uint64_t count, int64_t smallestRecord);

// Puts the dispatcher back to its start: no hook, no progress, depth -1 (for tests).
void Kovan_Resource_ResetDispatcher();
