/*
 * Turns two kinds of level chunk into route graph state. Both loaders copy the rest of their chunk
 * into memory with ReadBody and parse that copy: NAV1 is built into a local Kovan_RouteGraphData
 * and published whole, while WPSG yields one float, the blocking margin. When either returns
 * false, the graph and the margin are as they were before. NAV1 also needs the graph started and
 * none loaded, so a second graph is turned away until the first is reset.
 */
#include "zell/nav/Kovan_RouteChunkLoaders.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"

namespace {

constexpr int32_t kWpsgVersion = 0;
constexpr size_t kWpsgBodyBytes = 1 + 1 + 4 + 4 + 5 * 4;
// The margin follows two single bytes and one 4-byte field: 1 + 1 + 4 = 6.
constexpr size_t kWpsgMarginOffset = 6;

bool g_bQuiet = false;

// The rest of the chunk, read whole: the dispatcher has checked that the chunk's size
// lies within the file.
std::vector<uint8_t> ReadBody(int32_t fileIndex) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  std::vector<uint8_t> body(left > 0 ? static_cast<size_t>(left) : 0);
  Kovan_FileInputStream stream(fileIndex);
  // A short read empties the body, so a partly filled buffer never reaches a parser; it then looks
  // the same as a chunk with no bytes left.
  if (!body.empty() && stream.Read(body.size(), body.data()) != body.size()) body.clear();
  return body;
}

void Report(int32_t fileIndex, int64_t bodyStart, const Kovan_Nav1ReadResult& result) {
  Kovan_ChunkLogEvent event;
  event.m_sFileName = Kovan_File_GetName(fileIndex);
  event.m_uChunkType = Kovan_MakeChunkType("NAV1");
  event.m_iOffset = bodyStart + result.m_iOffset;
  event.m_eProblem = Kovan_ChunkProblem::kRefusedBody;
  Kovan_ChunkLog_Report(event);
  if (!g_bQuiet) {
    std::fprintf(stderr, "route graph: \"NAV1\" in \"%s\" at offset %lld refused: %s\n",
                 event.m_sFileName.c_str(), static_cast<long long>(event.m_iOffset), result.m_pcWhy);
  }
}

void ReportClamped(int32_t fileIndex, int32_t clamped) {
  if (g_bQuiet || clamped == 0) return;
  std::fprintf(stderr, "route graph: \"NAV1\" in \"%s\": %d radii or lengths outside 0 .. 655.35 m clamped\n",
               Kovan_File_GetName(fileIndex), clamped);
}

}  // namespace

bool Kovan_ChunkLoader_NAV1(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (!Kovan_RouteGraph_IsStarted() || Kovan_RouteGraph_IsLoaded() ||
      header.Version() > kKovanNav1LatestVersion)
    return false;
  // Taken before ReadBody consumes the body, because result.m_iOffset counts from the body's start
  // and Report adds the two to get a file offset.
  const int64_t bodyStart = Kovan_File_GetPosition(fileIndex);
  const std::vector<uint8_t> body = ReadBody(fileIndex);
  const Kovan_Nav1Header nav1{header.Version(), header.Word(3), header.Word(4), header.Word(5)};
  Kovan_RouteGraphData data;
  const Kovan_Nav1ReadResult result = Kovan_Nav1_ReadBody(nav1, body.data(), body.size(), &data);
  if (!result.m_bRead) {
    Report(fileIndex, bodyStart, result);
    return false;
  }
  ReportClamped(fileIndex, result.m_iClamped);
  return Kovan_RouteGraph_Publish(std::move(data));
}

bool Kovan_ChunkLoader_WPSG(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kWpsgVersion) return false;
  const std::vector<uint8_t> body = ReadBody(fileIndex);
  // A longer body is accepted and its tail ignored; a shorter one, or a failed read, leaves the
  // margin alone.
  if (body.size() < kWpsgBodyBytes) return false;
  Kovan_BufferStream stream(body.data() + kWpsgMarginOffset, 4);
  float margin = 0.0f;
  stream.ReadFloat(margin);
  // A negative margin narrows the boxes that block links; one that is not a number would
  // make every box unbounded.
  Kovan_RouteGraph_SetBlockingMargin(std::isfinite(margin) ? margin : 0.0f);
  return true;
}

void Kovan_RouteChunkLoaders_Install() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("NAV1"), Kovan_ChunkLoader_NAV1);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("WPSG"), Kovan_ChunkLoader_WPSG);
}

void Kovan_RouteChunkLoaders_Remove() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("NAV1"), nullptr);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("WPSG"), nullptr);
}

// Affects standard error only, and stays set until the next call.
void Kovan_RouteChunkLoaders_SetQuiet(bool quiet) { g_bQuiet = quiet; }
