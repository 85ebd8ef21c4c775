#pragma once
// The record of broken resource files: every chunk walk that stops at a stream error
// (a loader that read past its chunk, a file cut short, a chunk whose size the data
// cannot hold, a refused container header) is
// reported with the file, the chunk type and the offset, so a broken content file is
// never silent even though its load still succeeds. Reports go to standard error and
// the console, or to a sink that tests install.

#include <cstdint>
#include <string>

enum class Kovan_ChunkProblem : int32_t {
  kStreamError,           // a loader read past its chunk, or the file ended inside a chunk
  kMissingEnd,            // the file ended without the zero type that closes the chunks
  kRefusedContainer,      // the file does not start with a container header
  kChunkPastData,         // the chunk's header or size runs past the end of the data
  kChunkPastParent,       // a nested chunk's size runs past the end of the chunk that holds it
  kChunkSizeBelowHeader,  // the chunk's size is smaller than its own header
  kRefusedBody,           // a loader refused a body whose counts or indices do not hold (nothing kept)
};

struct Kovan_ChunkLogEvent {
  std::string m_sFileName;
  uint32_t m_uChunkType = 0;  // 0 when no chunk was being read
  int64_t m_iOffset = 0;      // where the chunk (or the file's data) starts
  Kovan_ChunkProblem m_eProblem = Kovan_ChunkProblem::kStreamError;
};

using Kovan_ChunkLogSink = void (*)(const Kovan_ChunkLogEvent& event);

// Formats and reports one event; counts it.
void Kovan_ChunkLog_Report(const Kovan_ChunkLogEvent& event);
// Null restores the default report (standard error and the console).
void Kovan_ChunkLog_SetSink(Kovan_ChunkLogSink sink);
// The last event reported since the program started; false when there was none.
bool Kovan_ChunkLog_GetLastEvent(Kovan_ChunkLogEvent* event);
// Events reported since the last reset: a "load had errors" flag for the loading states.
int32_t Kovan_ChunkLog_GetEventCount();
void Kovan_ChunkLog_ResetCount();
// The problem in words, as the report line gives it.
const char* Kovan_ChunkLog_DescribeProblem(Kovan_ChunkProblem problem);
// Where and why the walk stopped, without the file: the end of the report line, e.g.
// chunk "ENTI" at offset 1234: the chunk runs past the end of the data
std::string Kovan_ChunkLog_FormatProblem(const Kovan_ChunkLogEvent& event);
// The line the default report prints, e.g.
// chunk walk stopped in "Envs\level.pc": chunk "ENTI" at offset 1234: read past its end
std::string Kovan_ChunkLog_Format(const Kovan_ChunkLogEvent& event);
