/*
 * Takes a load from opening a file, through its chunks, to closing it. Kovan_Resource_LoadFile
 * counts the depth and opens the file, Kovan_Resource_ReadChunks checks the container header and
 * loops, and Kovan_Resource_ReadChunk runs one loader per turn. Loaders may call back into these
 * functions, so the load depth and the chunk end kept per file slot are put back once the inner
 * work is done. Loaders get a file index instead of the stream, and ask for their remaining bytes
 * through that index. Progress is moved between chunks, not inside them.
 */
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

#include <algorithm>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"

namespace {

constexpr size_t kDefaultHeaderLength = 16;
// One below the outermost depth, so that the first increment in Kovan_Resource_LoadFile gives 0.
constexpr int32_t kNoLoad = -1;

// The bar runs from m_fBase to m_fTarget while the byte position runs from 0 to m_fTotal. A total
// of 0 means the size is not known and the bar stays put.
struct ProgressState {
  Kovan_LoadProgress* m_pxProgress = nullptr;
  float m_fBase = 0.0f;
  float m_fTarget = 0.0f;
  float m_fTotal = 0.0f;
  Kovan_LoadProgressCallback m_pfnCallback = nullptr;
  Kovan_RenderFrameFunction m_pfnBeginFrame = nullptr;
  Kovan_RenderFrameFunction m_pfnEndFrame = nullptr;
};

ProgressState g_xProgress;
Kovan_Resource_ChunkHook g_pfnHook = nullptr;
int32_t g_iLoadDepth = kNoLoad;
int32_t g_iReaderNesting = 0;
// Where the chunk being read from each file slot ends, -1 when none is.
int64_t g_aiChunkEnd[kKovanFileSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};

bool IsFileSlot(int32_t fileIndex) { return fileIndex >= 0 && fileIndex < kKovanFileSlots; }

// Where the chunk being read from the stream's file slot ends; -1 for none (no chunk of
// that file is being read, or the stream belongs to no slot).
int64_t ChunkEndOf(int32_t fileIndex) { return IsFileSlot(fileIndex) ? g_aiChunkEnd[fileIndex] : -1; }

// An index outside the slots is ignored, so chunks of a memory stream have no recorded end and no
// parent bound.
void NoteChunkEnd(int32_t fileIndex, int64_t end) {
  if (IsFileSlot(fileIndex)) g_aiChunkEnd[fileIndex] = end;
}

const char* FileNameOf(const Kovan_Stream& stream) {
  const int32_t fileIndex = stream.GetFileIndex();
  return fileIndex >= 0 ? Kovan_File_GetName(fileIndex) : "(memory)";
}

void Report(const Kovan_Stream& stream, uint32_t type, int64_t offset, Kovan_ChunkProblem problem) {
  Kovan_ChunkLogEvent event;
  event.m_sFileName = FileNameOf(stream);
  event.m_uChunkType = type;
  event.m_iOffset = offset;
  event.m_eProblem = problem;
  Kovan_ChunkLog_Report(event);
}

// Why the stream refused a chunk header that starts at `start`.
Kovan_ChunkProblem WhyHeaderRefused(const Kovan_Stream& stream, const Kovan_ChunkHeader& header,
                                    size_t headerLength, int64_t start, int64_t parentEnd) {
  const int64_t dataEnd = stream.GetDataEnd();
  const auto length = static_cast<int64_t>(headerLength);
  // Tested before the size, since a header that is cut short has no size to judge. With start 100,
  // header length 16 and data end 110, 116 > 110 settles it. A negative data end turns the data
  // checks off.
  if (dataEnd >= 0 && start + length > dataEnd) return Kovan_ChunkProblem::kChunkPastData;
  if (header.Size() < headerLength) return Kovan_ChunkProblem::kChunkSizeBelowHeader;
  const int64_t end = start + static_cast<int64_t>(header.Size());
  // The parent is tested before the data, so a chunk that passes both ends is blamed on its
  // parent: start 100 and size 50 give end 150, past a parent end of 140 even if the data ends at
  // 120.
  if (parentEnd >= 0 && end > parentEnd) return Kovan_ChunkProblem::kChunkPastParent;
  if (dataEnd >= 0 && end > dataEnd) return Kovan_ChunkProblem::kChunkPastData;
  return Kovan_ChunkProblem::kStreamError;
}

// Reads a header of `headerLength` bytes; a chunk that the data or its parent chunk
// cannot hold is reported here, before any loader sees its sizes.
bool ReadCheckedHeader(Kovan_Stream& stream, Kovan_ChunkHeader& header, size_t headerLength, int64_t start,
                       int64_t parentEnd) {
  if (stream.ReadChunkHeader(header.m_auWords, headerLength, parentEnd)) return true;
  Report(stream, header.Type(), start, WhyHeaderRefused(stream, header, headerLength, start, parentEnd));
  return false;
}

// Reads the header of an unlisted type through the game's hook, or skips it. False when
// the header was refused (and reported).
bool DispatchUnlisted(Kovan_ChunkHeader& header, Kovan_Stream& stream, int64_t start, int64_t parentEnd) {
  // The hook's return value is not used. Whether it read the header is told by the stream's state
  // alone, and a header it has read must not be read again.
  if (g_pfnHook != nullptr) g_pfnHook(header, stream);
  if (g_pfnHook == nullptr || stream.GetState() != Kovan_StreamState::ChunkHeaderRead) {
    return ReadCheckedHeader(stream, header, kDefaultHeaderLength, start, parentEnd);
  }
  return true;
}

// A nested file's position says nothing about the outermost file's total, so only depth 0 moves
// the bar. A walk started without Kovan_Resource_LoadFile has depth -1 and moves nothing either.
void UpdateProgressOfOutermost(int32_t fileIndex) {
  if (g_xProgress.m_pxProgress != nullptr && g_iLoadDepth == 0) {
    Kovan_Resource_UpdateLoadProgress(Kovan_File_GetPosition(fileIndex));
  }
}

}  // namespace

bool Kovan_Resource_ReadChunk(Kovan_Stream& stream) {
  const int32_t fileIndex = stream.GetFileIndex();
  Kovan_ChunkHeader header;
  // Taken before the type is read, so that an error left by an earlier chunk is not reported a
  // second time as a missing end marker.
  const bool wasInError = stream.IsInError();
  const int64_t offset = stream.Tell();
  if (!stream.ReadChunkType(header.m_auWords)) {
    if (stream.IsInError() && !wasInError) Report(stream, 0, offset, Kovan_ChunkProblem::kMissingEnd);
    return false;
  }
  // A loader may walk chunks nested in its own: the parent's end bounds them, and it is
  // the parent's again once the nested chunk is done.
  const int64_t parentEnd = ChunkEndOf(fileIndex);
  const Kovan_ChunkType* type = Kovan_ChunkTypeTable_Find(header.Type());
  if (type != nullptr) {
    // A refused header still returns true, because the problem is already reported; the next call
    // finds the stream in error and ends the walk.
    if (!ReadCheckedHeader(stream, header, type->m_uHeaderLength, offset, parentEnd)) return true;
    // Must be set before the loader runs: Kovan_Resource_GetChunkBytesLeft and nested chunk reads
    // take their bound from it.
    NoteChunkEnd(fileIndex, stream.GetChunkEnd());
    // The loader's result is dropped, and a listed type without a loader has its body passed over
    // by EndChunkRead below.
    if (type->m_pfnLoader != nullptr) type->m_pfnLoader(header, fileIndex);
  } else if (!DispatchUnlisted(header, stream, offset, parentEnd)) {
    return true;
  }
  // If a parent ends at 500 and its nested chunk at 300, the slot goes from 300 back to 500. At
  // the top level it goes back to -1.
  NoteChunkEnd(fileIndex, parentEnd);
  if (!stream.EndChunkRead()) Report(stream, header.Type(), offset, Kovan_ChunkProblem::kStreamError);
  return true;
}

bool Kovan_Resource_ReadChunks(int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  if (!Kovan_File_ReadHeader(fileIndex, false)) {
    Report(stream, 0, 0, Kovan_ChunkProblem::kRefusedContainer);
    return false;
  }
  // Raised only after the container header is accepted, so a refused file never counts as a walk.
  ++g_iReaderNesting;
  while (Kovan_Resource_ReadChunk(stream)) UpdateProgressOfOutermost(fileIndex);
  --g_iReaderNesting;
  // The loop body does not run for the call that returns false, so this reports the position
  // reached after the last chunk.
  UpdateProgressOfOutermost(fileIndex);
  return true;
}

// Each return after the increment must lower the depth again. An outermost load goes from -1 to 0,
// and a file loaded by one of its loaders runs at 1.
bool Kovan_Resource_LoadFile(const char* name, int32_t openFlag) {
  if (name == nullptr) return false;
  if (++g_iLoadDepth == 0) {
    // A file that does not tell its size moves no bar: the last file's size is not its own.
    g_xProgress.m_fTotal = 0.0f;
    // A further file under the same progress object starts from where the bar stands now, not from
    // the first file's base.
    if (g_xProgress.m_pxProgress != nullptr) g_xProgress.m_fBase = g_xProgress.m_pxProgress->Fraction();
  }
  const int32_t fileIndex = Kovan_File_Open(name, openFlag != 0);
  if (fileIndex < 0) {
    --g_iLoadDepth;
    return false;
  }
  const bool read = Kovan_Resource_ReadChunks(fileIndex);
  Kovan_File_Close(fileIndex, openFlag);
  --g_iLoadDepth;
  return read;
}

bool Kovan_Resource_LoadFilePlain(const char* name) { return Kovan_Resource_LoadFile(name, 0); }

void Kovan_Resource_SetChunkHook(Kovan_Resource_ChunkHook hook) { g_pfnHook = hook; }

Kovan_Resource_ChunkHook Kovan_Resource_GetChunkHook() { return g_pfnHook; }

void Kovan_Resource_SetLoadProgress(Kovan_LoadProgress* progress, float targetFraction,
                                    Kovan_LoadProgressCallback callback) {
  // With null the other fields keep their old values, which is harmless because
  // Kovan_Resource_UpdateLoadProgress returns before it reads them.
  g_xProgress.m_pxProgress = progress;
  if (progress == nullptr) return;
  g_xProgress.m_fBase = progress->Fraction();
  g_xProgress.m_fTarget = targetFraction;
  g_xProgress.m_pfnCallback = callback;
}

void Kovan_Resource_SetLoadTotal(uint32_t byteCount) { g_xProgress.m_fTotal = static_cast<float>(byteCount); }

bool Kovan_Resource_UpdateLoadProgress(uint32_t bytePosition) {
  Kovan_LoadProgress* progress = g_xProgress.m_pxProgress;
  // Also keeps the division below from a zero total.
  if (progress == nullptr || !(g_xProgress.m_fTotal > 0.0f)) return false;
  const float share = static_cast<float>(bytePosition) / g_xProgress.m_fTotal;
  // With base 0.2, target 0.8 and total 1000, position 500 gives 0.2 + 0.5 * 0.6 = 0.5. The clamp
  // holds the result in range when the position passes the total.
  const float fraction =
      std::clamp(g_xProgress.m_fBase + share * (g_xProgress.m_fTarget - g_xProgress.m_fBase), 0.0f, 1.0f);
  // The callback and the drawing must fall between the two frame functions. When no redraw is
  // wanted all four are left out, yet the function still returns true.
  if (progress->SetFraction(fraction)) {
    if (g_xProgress.m_pfnBeginFrame != nullptr) g_xProgress.m_pfnBeginFrame();
    if (g_xProgress.m_pfnCallback != nullptr) g_xProgress.m_pfnCallback(fraction);
    progress->Draw();
    if (g_xProgress.m_pfnEndFrame != nullptr) g_xProgress.m_pfnEndFrame();
  }
  return true;
}

void Kovan_Resource_SetRenderFrameFunctions(Kovan_RenderFrameFunction beginFrame,
                                            Kovan_RenderFrameFunction endFrame) {
  g_xProgress.m_pfnBeginFrame = beginFrame;
  g_xProgress.m_pfnEndFrame = endFrame;
}

int32_t Kovan_Resource_GetLoadDepth() { return g_iLoadDepth; }

int32_t Kovan_Resource_GetReaderNesting() { return g_iReaderNesting; }

int64_t Kovan_Resource_GetChunkBytesLeft(int32_t fileIndex) {
  const int64_t chunkEnd = ChunkEndOf(fileIndex);
  if (chunkEnd < 0) return 0;
  // With chunk end 500 and data end 480, position 460 leaves 20 bytes and position 490 leaves 0,
  // never a negative count.
  const int64_t end = std::min<int64_t>(chunkEnd, Kovan_File_GetDataEnd(fileIndex));
  return std::max<int64_t>(0, end - Kovan_File_GetPosition(fileIndex));
}

bool Kovan_Resource_ChunkHolds(int32_t fileIndex, uint64_t count, int64_t smallestRecord) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  // Dividing instead of multiplying keeps a huge count from overflowing: 100 bytes left and
  // records of 24 allow 4, not 5. The size test comes first so that the division never sees 0.
  return smallestRecord > 0 && count <= static_cast<uint64_t>(left / smallestRecord);
}

void Kovan_Resource_ResetDispatcher() {
  // The frame functions are carried over the reset, since the whole state is replaced below.
  const Kovan_RenderFrameFunction begin = g_xProgress.m_pfnBeginFrame;
  const Kovan_RenderFrameFunction end = g_xProgress.m_pfnEndFrame;
  g_xProgress = ProgressState{};
  g_xProgress.m_pfnBeginFrame = begin;
  g_xProgress.m_pfnEndFrame = end;
  g_pfnHook = nullptr;
  g_iLoadDepth = kNoLoad;
  g_iReaderNesting = 0;
  std::fill(std::begin(g_aiChunkEnd), std::end(g_aiChunkEnd), -1);
}
