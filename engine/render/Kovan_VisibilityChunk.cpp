/*
 * Fills the shared visibility state from one chunk, in file order: counts, nodes, then cell sets.
 * Counts are tested before arrays are sized by them, and the tree before the cell sets are read.
 * The arrays are written in place, so a failure after the counts goes through Refuse, which frees
 * what was already stored. m_bLoaded is set last, when all reads have succeeded.
 */
#include "engine/render/Kovan_VisibilityChunk.h"

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_EnvModuleRemap.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

constexpr int32_t kFirstVersion = 2;
constexpr int32_t kLastVersion = 3;
constexpr int64_t kNodeBytes = 30;      // bounds and three indices
constexpr int64_t kSmallestRunBits = 5;  // a run count and one run byte

// Reads into nodes already sized by the caller and tests for errors once, after the loop. Version
// 2 stores two more bytes behind each node, which are skipped.
bool ReadNodes(Kovan_Stream& stream, int32_t version, std::vector<Kovan_Visibility_Node>& nodes) {
  for (Kovan_Visibility_Node& node : nodes) {
    for (float& bound : node.m_afBounds) stream.ReadFloat(bound);
    stream.ReadUInt16(node.m_uParent).ReadUInt16(node.m_uFirstChild).ReadUInt16(node.m_uCellSet);
    if (version < 3) stream.Skip(2);
  }
  return !stream.IsInError();
}

// Every walk relies on children following their parents and on indices inside the arrays.
bool IsSoundTree(const std::vector<Kovan_Visibility_Node>& nodes, size_t cellSetCount) {
  // A first child of 0 can mean a leaf because node 0 is the root and nobody's child. With 3
  // nodes, a root whose first child is 1 passes (children 1 and 2); first child 2 is refused, as
  // its sibling would be node 3.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Kovan_Visibility_Node& node = nodes[i];
    if (i != 0 && node.m_uParent >= i) return false;
    if (node.m_uFirstChild == 0) {
      if (node.m_uCellSet >= cellSetCount) return false;
    } else if (node.m_uFirstChild <= i || node.m_uFirstChild + 1u >= nodes.size()) {
      return false;
    }
  }
  return true;
}

bool Refuse(const char* reason) {
  Kovan_Render_LoadLog("VISI", "refused: %s", reason);
  Kovan_Visibility_Free();
  return false;
}

}  // namespace

bool Kovan_ChunkLoader_VISI(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_Visibility_Free();
  const int32_t version = header.Version();
  if (version < kFirstVersion || version > kLastVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t nodeCount = 0, setCount = 0, fileModuleBytes = 0;
  stream.ReadUInt32(nodeCount).ReadUInt32(setCount).ReadUInt32(fileModuleBytes);
  if (stream.IsInError()) return Refuse("the chunk ends inside its counts");
  if (nodeCount == 0) return true;
  const int64_t nodeBytes = kNodeBytes + (version < 3 ? 2 : 0);
  // This comes before the resizes, so a wrong count cannot ask for a huge array. A module byte
  // count of 0 is refused because the code below subtracts 1 from it.
  if (fileModuleBytes == 0 || !Kovan_Resource_ChunkHolds(fileIndex, nodeCount, nodeBytes) ||
      !Kovan_Resource_ChunkHolds(fileIndex, setCount, kSmallestRunBits + fileModuleBytes))
    return Refuse("the counts pass the chunk");

  Kovan_Visibility_State& state = Kovan_Visibility_GetState();
  state.m_axNodes.resize(nodeCount);
  if (!ReadNodes(stream, version, state.m_axNodes)) return Refuse("the chunk ends inside its nodes");
  if (!IsSoundTree(state.m_axNodes, setCount)) return Refuse("a node's child comes before it or an index passes its count");

  const uint32_t moduleCount = Kovan_EnvModuleRemap_GetLevelModuleCount();
  // One byte per level module plus the last one, which belongs to no module: 10 modules give 11
  // bytes, and the last sits at index 10.
  state.m_uModuleByteLength = moduleCount + 1;
  const bool modulesMatch = Kovan_EnvModuleRemap_Check(fileModuleBytes - 1, moduleCount);
  if (!modulesMatch) Kovan_Render_LoadLog("VISI", "%u modules, the level has %u: module bytes kept 0", fileModuleBytes - 1, moduleCount);
  state.m_axCellSets.resize(setCount);
  for (Kovan_Visibility_CellSet& set : state.m_axCellSets) {
    if (!set.m_xCells.Read(stream, Kovan_Resource_GetChunkBytesLeft(fileIndex)) ||
        Kovan_Resource_GetChunkBytesLeft(fileIndex) < fileModuleBytes)
      return Refuse("a cell set passes the chunk");
    set.m_auModules.assign(state.m_uModuleByteLength, 0);
    // Bytes without a place in the level are still read, to keep the stream in step for the next
    // set.
    for (uint32_t i = 0; i + 1 < fileModuleBytes; ++i) {
      int8_t byte = 0;
      stream.ReadInt8(byte);
      const int32_t at = Kovan_EnvModuleRemap_Map(i);
      if (at >= 0 && static_cast<uint32_t>(at) < moduleCount) set.m_auModules[static_cast<size_t>(at)] = static_cast<uint8_t>(byte);
    }
    uint8_t last = 0;
    stream.ReadUInt8(last);
    set.m_auModules.back() = last;
  }
  if (stream.IsInError()) return Refuse("the chunk ends inside its cell sets");
  Kovan_Visibility_AllocateFlags();
  state.m_bLoaded = true;
  state.m_bCameraChanged = true;
  return true;
}
