/*
 * Parses the level's waypoint block into one set of globals and answers lookups from it by node
 * number, direction or group id. A load empties the old data first, reads the stream front to
 * back, and empties everything again if a step fails, so queries see a whole block or nothing.
 * Per-node bytes sit in flat arrays indexed by node, while groups sit in a list searched from the
 * front. The two group switches live outside the loaded data, so a load or a free leaves them as
 * they were.
 */
#include "game/ai/BH_WaypointManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/objects/BH_StreamLimits.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint32_t kFirstVersion = 6;
constexpr uint32_t kLastVersion = 8;
constexpr uint32_t kRangesPresent = 1;
// Sine and cosine of 45 degrees: the size of x and z of a unit direction on the border inside a
// quadrant.
constexpr float kHalfDiagonal = 0.7071068f;
constexpr int64_t kGroupHeaderBytes = 4;

struct GroupEntry {
  BH_WaypointGroup m_xGroup;
  bool m_bDeleted = false;
};

struct WaypointData {
  uint32_t m_uVersion = 0;
  uint32_t m_uNodes = 0;
  std::vector<uint8_t> m_auDynamicLight;
  std::vector<uint8_t> m_auStaticLight;
  std::vector<uint8_t> m_auRanges;  // 16 per node, empty without ranges
  // Each entry has its own allocation, so a group pointer given out stays valid while the vector
  // grows or another entry is erased.
  std::vector<std::unique_ptr<GroupEntry>> m_axGroups;
};

WaypointData g_xData;
bool g_bGroupsLocked = false;
bool g_bNoneGroupAllowed = false;
std::vector<uint32_t> g_auLightChanges;

// The result is false in every case, which lets a reader log the count and fail in one return
// statement.
bool Refuse(const char* what, int64_t count) {
  Kovan_Console_PrintfA("Waypoint block: %s of %lld does not fit\n", what, static_cast<long long>(count));
  return false;
}

// The 999 switch is applied at lookup, so turning it on reveals a stored 999 group without a new
// load.
bool IsFindable(const GroupEntry& entry, uint16_t id) {
  return !entry.m_bDeleted && entry.m_xGroup.m_uId == id &&
         (id != kBHWaypointNoneGroup || g_bNoneGroupAllowed);
}

GroupEntry* FindEntry(uint16_t id) {
  for (const std::unique_ptr<GroupEntry>& entry : g_xData.m_axGroups) {
    if (IsFindable(*entry, id)) return entry.get();
  }
  return nullptr;
}

// A group already there keeps its place; 999 groups are told apart by the version: a
// later block keeps each, version 6 none (while the map does not find them).
void AddGroup(uint32_t version, BH_WaypointGroup&& group) {
  const bool noneHidden = group.m_uId == kBHWaypointNoneGroup && !g_bNoneGroupAllowed;
  if (noneHidden && version == kFirstVersion) return;
  // The first of equal ids wins: of two groups with id 5 the second is dropped, values and all.
  if (!noneHidden && FindEntry(group.m_uId) != nullptr) return;
  auto entry = std::make_unique<GroupEntry>();
  entry->m_xGroup = std::move(group);
  g_xData.m_axGroups.push_back(std::move(entry));
}

// The vector is sized before the read, so callers must first check the count against what the
// stream still holds.
bool ReadBytes(Kovan_Stream& stream, uint32_t count, std::vector<uint8_t>& bytes) {
  bytes.resize(count);
  return count == 0 || stream.Read(count, bytes.data()) == count;
}

bool ReadGroups(Kovan_Stream& stream, uint32_t version) {
  uint32_t groups = 0;
  stream.ReadUInt32(groups);
  // A group takes at least 4 bytes (id and value count), so 100 groups need 400 bytes left even if
  // all are empty.
  if (!BH_Stream_HasRoomFor(stream, groups, kGroupHeaderBytes)) return Refuse("a group count", groups);
  for (uint32_t i = 0; i < groups; ++i) {
    BH_WaypointGroup group;
    uint16_t count = 0;
    stream.ReadUInt16(group.m_uId).ReadUInt16(count);
    if (!BH_Stream_HasRoomFor(stream, count, 4)) return Refuse("a group's value count", count);
    group.m_auValues.resize(count);
    for (uint32_t& value : group.m_auValues) stream.ReadUInt32(value);
    // Checked before the group is stored, so that a half-read one does not enter the list.
    if (stream.IsInError()) return false;
    AddGroup(version, std::move(group));
  }
  return true;
}

bool HasRanges(Kovan_Stream& stream, uint32_t version) {
  // Later versions carry no flag: their ranges are there whenever the block has nodes.
  if (version != kFirstVersion) return g_xData.m_uNodes > 0;
  uint32_t flag = 0;
  // The flag word is consumed even with zero nodes, or the padding would be worked out from the
  // wrong position.
  stream.ReadUInt32(flag);
  return flag == kRangesPresent && g_xData.m_uNodes > 0;
}

bool ReadBlock(Kovan_Stream& stream, uint32_t graphNodes) {
  const int64_t start = stream.Tell();
  stream.ReadUInt32(g_xData.m_uVersion);
  if (g_xData.m_uVersion < kFirstVersion || g_xData.m_uVersion > kLastVersion) {
    Kovan_Console_PrintfA("Waypoint block: version %u is not read\n", g_xData.m_uVersion);
    return false;
  }
  uint32_t nodes = 0;
  stream.ReadUInt32(nodes);
  if (nodes > graphNodes) return Refuse("a node count beyond the route graph's", nodes);
  // Two bytes per node, one for each of the light arrays that follow.
  if (!BH_Stream_HasRoomFor(stream, nodes, 2)) return Refuse("a node count", nodes);
  g_xData.m_uNodes = nodes;
  if (!ReadBytes(stream, nodes, g_xData.m_auDynamicLight) ||
      !ReadBytes(stream, nodes, g_xData.m_auStaticLight))
    return false;
  if (!ReadGroups(stream, g_xData.m_uVersion)) return false;
  if (HasRanges(stream, g_xData.m_uVersion)) {
    if (!BH_Stream_HasRoomFor(stream, nodes, kBHWaypointRangeBytes)) return Refuse("a range count", nodes);
    if (!ReadBytes(stream, nodes * kBHWaypointRangeBytes, g_xData.m_auRanges)) return false;
  }
  // Padding counts from the block's own start, not the stream's. After 42 bytes the remainder is 2
  // and 2 pad bytes follow; after 44 the outer modulo turns 4 into 0.
  const int64_t read = stream.Tell() - start;
  const size_t pad = static_cast<size_t>((4 - read % 4) % 4);
  uint8_t padBytes[4];
  if (pad > 0) stream.Read(pad, padBytes);
  return !stream.IsInError();
}

const uint8_t* RangesOf(uint16_t node) {
  // The no-node value needs its own test because a count above 65535 would let it pass the range
  // test.
  if (node == kBHWaypointNoNode || node >= g_xData.m_uNodes || g_xData.m_auRanges.empty()) return nullptr;
  return g_xData.m_auRanges.data() + static_cast<size_t>(node) * kBHWaypointRangeBytes;
}

float RangeToward(uint16_t node, const Kovan_Vector3& direction, int32_t first) {
  const uint8_t* ranges = RangesOf(node);
  // With first 0 this reads a cover byte, with first 8 a sight byte: sight in octant 2 is byte 10
  // of the node's 16.
  return ranges == nullptr ? 0.0f : static_cast<float>(ranges[first + BH_Math_Octant(direction)]);
}

}  // namespace

bool BH_WaypointManager_Load(Kovan_Stream& stream) {
  return BH_WaypointManager_LoadForNodes(stream,
                                         Kovan_RouteGraph_IsLoaded() ? Kovan_RouteGraph_GetNodeCount() : 0);
}

bool BH_WaypointManager_LoadForNodes(Kovan_Stream& stream, uint32_t graphNodes) {
  BH_WaypointManager_Free();
  if (ReadBlock(stream, graphNodes)) return true;
  // Drops the arrays and groups that were filled before the failing step.
  BH_WaypointManager_Free();
  return false;
}

void BH_WaypointManager_Free() {
  g_xData = WaypointData{};
  g_auLightChanges.clear();
}

void BH_WaypointManager_Reset() { BH_WaypointManager_Free(); }

// The light bytes are kept as the level's data holds them: a light change is taken
// from the queue, and no reader of the AI asks for a recomputed value.
void BH_WaypointManager_Update() { g_auLightChanges.clear(); }

void BH_WaypointManager_QueueLightChange(uint32_t entityId) { g_auLightChanges.push_back(entityId); }

int32_t BH_WaypointManager_GetQueuedLightChanges() { return static_cast<int32_t>(g_auLightChanges.size()); }

float BH_WaypointManager_GetCoverRange(uint16_t node, const Kovan_Vector3& direction) {
  return RangeToward(node, direction, 0);
}

float BH_WaypointManager_GetSightRange(uint16_t node, const Kovan_Vector3& direction) {
  return RangeToward(node, direction, kBHWaypointOctants);
}

void BH_WaypointManager_GetOpenDirection(uint16_t node, Kovan_Vector3* direction) {
  *direction = {};
  const uint8_t* ranges = RangesOf(node);
  if (ranges == nullptr) return;
  // Starting at -1 lets octant 0 win when all sights are 0, so a node with ranges gets a real
  // direction, not the zero one.
  int32_t best = -1, bestOctant = 0;
  for (int32_t octant = 0; octant < kBHWaypointOctants; ++octant) {
    const int32_t sight = ranges[kBHWaypointOctants + octant];
    if (sight > best) {
      best = sight;
      bestOctant = octant;
    }
  }
  *direction = BH_Math_OctantDirection(bestOctant);
}

bool BH_WaypointManager_GetLight(uint16_t node, uint8_t* dynamicLight, uint8_t* staticLight) {
  if (node == kBHWaypointNoNode || node >= g_xData.m_uNodes) return false;
  *dynamicLight = g_xData.m_auDynamicLight[node];
  *staticLight = g_xData.m_auStaticLight[node];
  return true;
}

const BH_WaypointGroup* BH_WaypointManager_FindGroup(uint16_t id) {
  const GroupEntry* entry = FindEntry(id);
  return entry != nullptr ? &entry->m_xGroup : nullptr;
}

bool BH_WaypointManager_RemoveGroup(const BH_WaypointGroup* group) {
  auto& groups = g_xData.m_axGroups;
  const auto found =
      std::find_if(groups.begin(), groups.end(), [group](const std::unique_ptr<GroupEntry>& entry) {
        // Matched by address, not id: the caller must pass the pointer FindGroup gave, as a copy
        // of the group is not found.
        return &entry->m_xGroup == group && !entry->m_bDeleted;
      });
  if (found == groups.end()) return false;
  // A marked entry stays in memory until the next load or free, so pointers to it remain readable;
  // unlocking does not sweep it out. An erased one is gone at once.
  if (g_bGroupsLocked) {
    (*found)->m_bDeleted = true;
  } else {
    groups.erase(found);
  }
  return true;
}

void BH_WaypointManager_SetGroupsLocked(bool locked) { g_bGroupsLocked = locked; }
void BH_WaypointManager_SetNoneGroupAllowed(bool allowed) { g_bNoneGroupAllowed = allowed; }

BH_WaypointSummary BH_WaypointManager_GetSummary() {
  BH_WaypointSummary summary;
  summary.m_uVersion = g_xData.m_uVersion;
  summary.m_uNodes = g_xData.m_uNodes;
  summary.m_uRangeNodes = static_cast<uint32_t>(g_xData.m_auRanges.size() / kBHWaypointRangeBytes);
  // Counts a stored 999 group even while lookups hide it.
  for (const std::unique_ptr<GroupEntry>& entry : g_xData.m_axGroups)
    summary.m_iGroups += entry->m_bDeleted ? 0 : 1;
  return summary;
}

int32_t BH_Math_Octant(const Kovan_Vector3& direction) {
  const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  // A direction straight up or down has no compass part; it counts as octant 0, which also avoids
  // dividing by zero.
  if (length == 0.0f) return 0;
  const float x = direction.x / length, z = direction.z / length;
  // The sign of x picks the half, then z picks the octant within it: (1, 0, -0.5) scales to x
  // 0.894, z -0.447, which gives octant 2.
  if (x > 0.0f) {
    if (z > kHalfDiagonal) return 0;
    if (z > 0.0f) return 1;
    return z > -kHalfDiagonal ? 2 : 3;
  }
  if (x < 0.0f) {
    if (z < -kHalfDiagonal) return 4;
    if (z < 0.0f) return 5;
    return z < kHalfDiagonal ? 6 : 7;
  }
  // With x exactly 0 the direction lies on a border: +z opens octant 0 and -z opens octant 4.
  return z > 0.0f ? 0 : 4;
}

Kovan_Vector3 BH_Math_OctantDirection(int32_t octant) {
  constexpr float kDegrees = 3.14159265f / 180.0f;
  // Octant 2 gives 22.5 + 90 = 112.5 degrees, so x is 0.924 and z is -0.383, which BH_Math_Octant
  // maps back to 2.
  const float angle = (22.5f + 45.0f * static_cast<float>(octant)) * kDegrees;
  return {std::sin(angle), 0.0f, std::cos(angle)};
}
