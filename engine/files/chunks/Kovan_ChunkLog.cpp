#include "engine/files/chunks/Kovan_ChunkLog.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

Kovan_ChunkLogSink g_pfnSink = nullptr;
int32_t g_iEventCount = 0;

const char* Describe(Kovan_ChunkProblem problem) {
  switch (problem) {
    case Kovan_ChunkProblem::kStreamError:
      return "a loader read past the chunk's end or the file ends inside it";
    case Kovan_ChunkProblem::kMissingEnd:
      return "the file ends without the end-of-chunks marker";
    case Kovan_ChunkProblem::kRefusedContainer:
      return "not a resource container";
  }
  return "unknown problem";
}

// The type's four characters, with '?' for bytes that are not printable.
std::string TypeText(uint32_t type) {
  std::string text;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

}  // namespace

std::string Kovan_ChunkLog_Format(const Kovan_ChunkLogEvent& event) {
  char line[512];
  std::snprintf(line, sizeof(line), "chunk walk stopped in \"%s\": chunk \"%s\" at offset %lld: %s",
                event.m_sFileName.c_str(), TypeText(event.m_uChunkType).c_str(),
                static_cast<long long>(event.m_iOffset), Describe(event.m_eProblem));
  return line;
}

void Kovan_ChunkLog_Report(const Kovan_ChunkLogEvent& event) {
  ++g_iEventCount;
  if (g_pfnSink != nullptr) {
    g_pfnSink(event);
    return;
  }
  const std::string line = Kovan_ChunkLog_Format(event);
  std::fprintf(stderr, "%s\n", line.c_str());
  Kovan_Console_PrintfA("%s", line.c_str());
}

void Kovan_ChunkLog_SetSink(Kovan_ChunkLogSink sink) { g_pfnSink = sink; }

int32_t Kovan_ChunkLog_GetEventCount() { return g_iEventCount; }

void Kovan_ChunkLog_ResetCount() { g_iEventCount = 0; }
