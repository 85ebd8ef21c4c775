/*
 * Loads the level's reverb zones from an RVBV chunk into one global set and finds the zone that
 * holds a point. Reading clears the set, takes the zones in file order and gives each of their
 * boxes a global index; the optional box tree is read last and refers to boxes by that index. A
 * lookup takes candidate boxes from the tree, or from a scan of all boxes without one, and passes
 * them through the same scoring step. The set has to be created before the chunk is loaded,
 * because the loader refuses to run without it.
 */
#include "engine/audio/zones/Kovan_AudioZone.h"

#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr uint32_t kRegionVersion = 1;
// A box: six bounds and a quaternion.
constexpr int64_t kBoxBytes = 40;
// A zone's version, the region's version, id, count, flags, empty name and preset hash.
constexpr int64_t kSmallestZone = 4 * 5 + 4 + 4;

std::unique_ptr<Kovan_AudioZoneSet> g_pxSet;

bool ReadBox(Kovan_Stream& stream, Kovan_OrientedBounds* box) {
  Kovan_Bounds& b = box->bounds;
  Kovan_Quaternion& q = box->orientation;
  stream.ReadFloat(b.minX).ReadFloat(b.maxX).ReadFloat(b.minY).ReadFloat(b.maxY).ReadFloat(b.minZ).ReadFloat(
      b.maxZ);
  stream.ReadFloat(q.x).ReadFloat(q.y).ReadFloat(q.z).ReadFloat(q.w);
  return !stream.IsInError();
}

// The box region record; a version other than 1 ends it after the version word.
bool ReadRegion(Kovan_Stream& stream, int32_t fileIndex, Kovan_AudioZone* zone) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError()) return false;
  // The zone keeps its defaults here: no boxes and no flags, so a lookup can return it neither by
  // point nor as the default.
  if (version != kRegionVersion) return true;
  uint32_t count = 0;
  stream.ReadUInt32(zone->m_uId).ReadUInt32(count).ReadUInt32(zone->m_uFlags);
  // The count comes from the file and sizes the vector below, so it is checked against the chunk
  // first; 3 boxes ask for 120 bytes.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kBoxBytes)) return false;
  zone->m_axBoxes.resize(count);
  for (Kovan_OrientedBounds& box : zone->m_axBoxes) {
    if (!ReadBox(stream, &box)) return false;
  }
  // The name is not kept, but it must be consumed because the preset hash follows it directly.
  stream.SkipString();
  return !stream.IsInError();
}

bool ReadZone(Kovan_Stream& stream, int32_t fileIndex, Kovan_AudioZone* zone) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (stream.IsInError() || !ReadRegion(stream, fileIndex, zone)) return false;
  stream.ReadUInt32(zone->m_uReverbPresetHash);
  // A version of 0 has no mix level in the stream, so the zone keeps its default of 1.0.
  if (version > 0) stream.ReadFloat(zone->m_fMixLevel);
  return !stream.IsInError();
}

// Uses the unrotated extents, since turning a box does not change its volume.
float BoxVolume(const Kovan_Bounds& b) { return (b.maxX - b.minX) * (b.maxY - b.minY) * (b.maxZ - b.minZ); }

}  // namespace

bool Kovan_AudioZoneSet::ReadTree(Kovan_Stream& stream, int32_t fileIndex) {
  uint32_t count = 0;
  Kovan_Bounds root;
  stream.ReadUInt32(count);
  stream.ReadFloat(root.minX).ReadFloat(root.maxX).ReadFloat(root.minY).ReadFloat(root.maxY);
  stream.ReadFloat(root.minZ).ReadFloat(root.maxZ);
  // The file holds one node fewer than boxes, so 5 boxes bring 4 nodes. Zero must be refused
  // before the subtraction, where the unsigned count would wrap to 0xFFFFFFFF.
  if (stream.IsInError() || count == 0 ||
      !Kovan_Resource_ChunkHolds(fileIndex, count - 1, kKovanClassifiedListNodeSize))
    return false;
  std::vector<Kovan_ClassifiedListNode> nodes(count - 1);
  for (Kovan_ClassifiedListNode& node : nodes) {
    if (!Kovan_ClassifiedList::ReadNode(stream, &node)) return false;
  }
  auto tree = std::make_unique<Kovan_ClassifiedList>();
  // A tree over other boxes than the zones' is refused: lookups then test every box.
  if (count == m_axBoxOwners.size() && tree->Adopt(count, root, nodes.data())) m_pxTree = std::move(tree);
  return true;
}

// False leaves the zones read so far in the set until the next Clear or Read.
bool Kovan_AudioZoneSet::Read(Kovan_Stream& stream, int32_t fileIndex) {
  Clear();
  int32_t treeFlag = 0;
  uint32_t count = 0;
  stream.ReadInt32(treeFlag).ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestZone)) return false;
  m_axZones.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadZone(stream, fileIndex, &m_axZones[i])) return false;
    for (size_t box = 0; box < m_axZones[i].m_axBoxes.size(); ++box) {
      // Two boxes in zone 0 and one in zone 1 give (0,0), (0,1), (1,0), so global box 2 is zone
      // 1's first. The table must be complete before ReadTree compares its size with the tree's
      // count.
      m_axBoxOwners.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(box));
    }
  }
  return treeFlag <= 0 || ReadTree(stream, fileIndex);
}

void Kovan_AudioZoneSet::Clear() {
  m_axZones.clear();
  m_axBoxOwners.clear();
  m_pxTree.reset();
}

const Kovan_AudioZone* Kovan_AudioZoneSet::GetZone(int32_t index) const {
  return index >= 0 && index < GetZoneCount() ? &m_axZones[index] : nullptr;
}

void Kovan_AudioZoneSet::Consider(const Kovan_Vector3& point, uint32_t box, int32_t* best,
                                  float* bestScore) const {
  // Tree items come from file data, so an index beyond the table is ignored.
  if (box >= m_axBoxOwners.size()) return;
  const auto [zone, index] = m_axBoxOwners[box];
  const Kovan_OrientedBounds& bounds = m_axZones[zone].m_axBoxes[index];
  // Candidates are tested here themselves, so the tree may offer boxes that do not hold the point.
  if (!bounds.ContainsPoint(point)) return;
  // The negated volume turns smallest into highest: boxes of 8 and 27 score -8 and -27, and the
  // first wins.
  const float score = -BoxVolume(bounds.bounds);
  // The test for no winner yet is needed because scores are normally below the starting 0. On
  // equal scores the box met first stays.
  if (*best < 0 || score > *bestScore) {
    *best = zone;
    *bestScore = score;
  }
}

// The returned pointer goes into the zone vector and lasts only until the next Clear or Read.
const Kovan_AudioZone* Kovan_AudioZoneSet::FindZone(const Kovan_Vector3& point) {
  int32_t best = -1;
  float bestScore = 0.0f;
  if (m_pxTree != nullptr) {
    Kovan_Bounds probe;
    // The probe is a box of zero size, with minimum and maximum both at the point.
    probe.minX = probe.maxX = point.x;
    probe.minY = probe.maxY = point.y;
    probe.minZ = probe.maxZ = point.z;
    m_pxTree->Query(probe, [&](uint32_t item) {
      Consider(point, item, &best, &bestScore);
      return true;
    });
  } else {
    for (uint32_t box = 0; box < m_axBoxOwners.size(); ++box) Consider(point, box, &best, &bestScore);
  }
  if (best >= 0) return &m_axZones[best];
  // Only zone 0 is looked at; the default flag on a later zone has no effect here.
  return !m_axZones.empty() && (m_axZones[0].m_uFlags & kKovanAudioZoneDefault) != 0 ? &m_axZones[0]
                                                                                     : nullptr;
}

void Kovan_AudioZone_CreateSet() { g_pxSet = std::make_unique<Kovan_AudioZoneSet>(); }

void Kovan_AudioZone_ResetSet() {
  // The set object itself survives, so pointers from GetSet stay valid, unlike after DestroySet.
  if (g_pxSet != nullptr) g_pxSet->Clear();
}

void Kovan_AudioZone_DestroySet() { g_pxSet.reset(); }

Kovan_AudioZoneSet* Kovan_AudioZone_GetSet() { return g_pxSet.get(); }

void Kovan_AudioZone_ApplyListenerReverb(const Kovan_Vector3& listener) {
  const Kovan_AudioZone* zone = g_pxSet != nullptr ? g_pxSet->FindZone(listener) : nullptr;
  if (zone != nullptr) {
    Kovan_Audio_SetReverb(zone->m_uReverbPresetHash, zone->m_fMixLevel);
  } else {
    Kovan_Audio_SetReverb(0, 0.0f);
  }
}

bool Kovan_ChunkLoader_RVBV(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  // Both checks come before the stream is opened, so a refused chunk leaves the current zones
  // untouched.
  if (header.Version() != 0 || g_pxSet == nullptr) return false;
  Kovan_FileInputStream stream(fileIndex);
  return g_pxSet->Read(stream, fileIndex);
}

void Kovan_AudioZone_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("RVBV"), &Kovan_ChunkLoader_RVBV);
}
