#pragma once
// The record of broken resource files: every chunk walk that stops at a stream error
// (a loader that read past its chunk, a file cut short, a refused container header) is
// reported with the file, the chunk type and the offset, so a broken content file is
// never silent even though its load still succeeds. Reports go to standard error and
// the console, or to a sink that tests install.

#include <cstdint>
#include <string>

enum class Kovan_ChunkProblem : int32_t {
  kStreamError,      // a loader read past its chunk, or the file ended inside a chunk
  kMissingEnd,       // the file ended without the zero type that closes the chunks
  kRefusedContainer  // the file does not start with a container header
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
// Events reported since the last reset: a "load had errors" flag for the loading states.
int32_t Kovan_ChunkLog_GetEventCount();
void Kovan_ChunkLog_ResetCount();
// The line the default report prints, e.g.
// chunk walk stopped in "Envs\level.pc": chunk "ENTI" at offset 1234: read past its end
std::string Kovan_ChunkLog_Format(const Kovan_ChunkLogEvent& event);
