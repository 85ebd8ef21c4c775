/*
 * Keeps groups of spawnable entries read from "FRAG" chunks and spawns them by id, at a given
 * point or where an entity stands. The chunk loader fills the registry; Spawn finds the group and
 * hands a single model, or each copy of each unflagged entry, to the functions of the spawn link.
 * SpawnForEntity first asks the resource lookup for the group, place and box. All of it shares one
 * registry, whose link and lookup are set separately from the groups.
 */
#include "engine/fx/Kovan_FXGroup.h"

#include <memory>
#include <utility>

#include "engine/core/containers/Kovan_IndexTreeMap.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_RandomDirection.h"

namespace {

constexpr uint32_t kFrag = 0x47415246u;  // "FRAG"
// Six fields of four bytes: value, three offset floats, flags and count.
constexpr int64_t kEntryBytes = 24;
constexpr float kLooseOffset = 0.2f;
constexpr float kJitter = 0.3f;

// The tree maps an id to an index in m_axGroups, so the two must grow and be cleared together.
// Groups are held by pointer, so their addresses survive the vector's growth.
struct Registry {
  Kovan_IndexTreeMap m_xTree;
  std::vector<std::unique_ptr<Kovan_FXGroup>> m_axGroups;
  Kovan_FXGroup_SpawnLink m_xLink;
  Kovan_FXGroup_EntityResourceLookup m_pfnResourceLookup = nullptr;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

float Uniform(float low, float high) { return Kovan_Random_Global().InRange(low, high); }

// A fixed offset wins over the box, and the box over the small cube about the point. The result is
// in local space; SpawnEntries rotates it.
Kovan_Vector3 LocalOffset(const Kovan_FXGroupEntry& entry, const Kovan_FXGroupBox* box) {
  if ((entry.m_uFlags & kKovanFXGroupEntryFixedOffset) != 0) return entry.m_xOffset;
  if (box != nullptr) {
    const float x = Uniform(box->m_fMinX, box->m_fMaxX);
    const float y = Uniform(box->m_fMinY, box->m_fMaxY);
    return {x, y, Uniform(box->m_fMinZ, box->m_fMaxZ)};
  }
  const float x = Uniform(-kLooseOffset, kLooseOffset);
  const float y = Uniform(-kLooseOffset, kLooseOffset);
  return {x, y, Uniform(-kLooseOffset, kLooseOffset)};
}

Kovan_Vector3 Velocity(const Kovan_Vector3& offset, const Kovan_Matrix33& orientation, const Kovan_Vector3* direction,
                       float speed) {
  // The given direction is used as it is, unrotated and with its own length; speed only scales the
  // random spread added to it.
  if (direction != nullptr) return *direction + speed * Kovan_Random_DirectionOnSphere(Kovan_Random_Global());
  Kovan_Vector3 base = offset;
  // An offset of zero has no direction to fly out in, so local +z stands in.
  if (base.Normalise() == 0.0f) base = {0.0f, 0.0f, 1.0f};
  const float x = base.x + Uniform(-kJitter, kJitter);
  const float y = base.y + Uniform(-kJitter, kJitter);
  const Kovan_Vector3 jittered{x, y, base.z + Uniform(-kJitter, kJitter)};
  // At speed 3 an offset along x becomes (1, 0, 0); jitter makes x 0.7 to 1.3, and the factor 6
  // gives 4.2 to 7.8 along x and -1.8 to 1.8 on the other axes, before rotation.
  return orientation.MultiplyVector(jittered * (2.0f * speed));
}

int32_t SpawnEntries(const Kovan_FXGroup& group, const Kovan_Vector3& point, const Kovan_Matrix33& orientation,
                     const Kovan_FXGroupBox* box, const Kovan_Vector3* direction, float speed) {
  const auto spawn = TheRegistry().m_xLink.spawnEntry;
  int32_t copies = 0;
  for (const Kovan_FXGroupEntry& entry : group.m_axEntries) {
    // Flagged entries are never spawned here; FindFlagged reads them instead.
    if ((entry.m_uFlags & kKovanFXGroupEntryFlagged) != 0) continue;
    for (int32_t copy = 0; copy < entry.m_iCount; ++copy) {
      // Rolled anew for each copy, so copies scatter; with a fixed offset they share a position
      // and differ by velocity alone.
      const Kovan_Vector3 offset = LocalOffset(entry, box);
      const Kovan_Vector3 velocity = Velocity(offset, orientation, direction, speed);
      const Kovan_Vector3 position = point + orientation.MultiplyVector(offset);
      if (spawn != nullptr) spawn(entry.m_uValue, position, orientation, velocity);
      // Copies are counted even when no spawn function is set.
      ++copies;
    }
  }
  return copies;
}

bool Refuse(const char* why) {
  Kovan_PFX_Log("\"FRAG\" chunk refused: %s", why);
  return false;
}

}  // namespace

void Kovan_FXGroup_SetSpawnLink(const Kovan_FXGroup_SpawnLink& link) { TheRegistry().m_xLink = link; }

void Kovan_FXGroup_SetEntityResourceLookup(Kovan_FXGroup_EntityResourceLookup lookup) {
  TheRegistry().m_pfnResourceLookup = lookup;
}

bool Kovan_FXGroup_HasEntityResourceLookup() { return TheRegistry().m_pfnResourceLookup != nullptr; }

void Kovan_FXGroup_Init() {
  Kovan_FXGroup_Reset();
  Kovan_ChunkTypeTable_Install(kFrag, Kovan_Frag_Load);
}

// Frees every group, so pointers and references from Find and Register end here. The spawn link
// and the resource lookup stay set.
void Kovan_FXGroup_Reset() {
  TheRegistry().m_xTree.Clear();
  TheRegistry().m_axGroups.clear();
}

void Kovan_FXGroup_Shutdown() {
  Kovan_FXGroup_Reset();
  Kovan_ChunkTypeTable_Install(kFrag, nullptr);
}

// Insert's result is negated: it is true for an id already present, whose group comes back
// unchanged. A new group has only its id, and the caller fills in the rest.
Kovan_FXGroup& Kovan_FXGroup_Register(uint32_t id, bool* created) {
  Registry& registry = TheRegistry();
  int32_t slot = -1;
  *created = !registry.m_xTree.Insert(id, &slot);
  if (*created) {
    // Without a pool the tree numbers its nodes in order, so a new slot is the next one.
    registry.m_axGroups.push_back(std::make_unique<Kovan_FXGroup>());
    registry.m_axGroups.back()->m_uId = id;
  }
  return *registry.m_axGroups[static_cast<size_t>(slot)];
}

Kovan_FXGroup* Kovan_FXGroup_Find(uint32_t id) {
  const int32_t slot = TheRegistry().m_xTree.FindIndex(id);
  return slot < 0 ? nullptr : TheRegistry().m_axGroups[static_cast<size_t>(slot)].get();
}

int32_t Kovan_FXGroup_Count() { return static_cast<int32_t>(TheRegistry().m_axGroups.size()); }

// Gives the value of the first flagged entry; 0 stands for an unknown group or one without such an
// entry.
uint32_t Kovan_FXGroup_FindFlagged(uint32_t id) {
  const Kovan_FXGroup* group = Kovan_FXGroup_Find(id);
  if (group == nullptr) return 0;
  for (const Kovan_FXGroupEntry& entry : group->m_axEntries)
    if ((entry.m_uFlags & kKovanFXGroupEntryFlagged) != 0) return entry.m_uValue;
  return 0;
}

int32_t Kovan_FXGroup_Spawn(uint32_t id, const Kovan_Vector3& point, const Kovan_Matrix33& orientation,
                            const Kovan_FXGroupBox* box, const Kovan_Vector3* direction, float speed) {
  const Kovan_FXGroup* group = Kovan_FXGroup_Find(id);
  if (group == nullptr) return 0;
  // A model group spawns as one piece: its entries, the box, the direction and the speed play no
  // part, and the result is 1 even without a model function.
  if (!group->m_bModel) return SpawnEntries(*group, point, orientation, box, direction, speed);
  if (TheRegistry().m_xLink.spawnModel != nullptr) TheRegistry().m_xLink.spawnModel(id, point, orientation);
  return 1;
}

int32_t Kovan_FXGroup_SpawnForEntity(uint32_t guid, const Kovan_Vector3* direction, float speed) {
  const Kovan_FXGroup_EntityResourceLookup lookup = TheRegistry().m_pfnResourceLookup;
  Kovan_FXGroup_EntityResource resource;
  // Group id 0 means the entity has no group.
  if (lookup == nullptr || !lookup(guid, &resource) || resource.m_uGroupId == 0) return 0;
  return Kovan_FXGroup_Spawn(resource.m_uGroupId, resource.m_xPosition, resource.m_xOrientation,
                             resource.m_bHasBox ? &resource.m_xBox : nullptr, direction, speed);
}

// The stream must start at the body's first byte, because the space left is bodySize minus the
// stream's position.
bool Kovan_Frag_Read(Kovan_Stream& stream, size_t bodySize, uint32_t headerFlags) {
  uint32_t id = 0;
  int32_t count = 0;
  stream.ReadUInt32(id).ReadInt32(count);
  const int64_t left = static_cast<int64_t>(bodySize) - stream.Tell();
  // Checked before the vector is sized, so a corrupt count cannot ask for a huge allocation. A
  // body of 56 bytes leaves 48 after the id and count, room for two entries; a count of 3 is
  // refused.
  if (stream.IsInError() || count < 0 || left < 0 || count > left / kEntryBytes)
    return Refuse("the entries run past the chunk");
  // The first group under an id stays. A repeat succeeds with its entries left unread.
  if (Kovan_FXGroup_Find(id) != nullptr) return true;
  std::vector<Kovan_FXGroupEntry> entries(static_cast<size_t>(count));
  for (Kovan_FXGroupEntry& e : entries) {
    stream.ReadUInt32(e.m_uValue).ReadFloat(e.m_xOffset.x).ReadFloat(e.m_xOffset.y).ReadFloat(e.m_xOffset.z);
    stream.ReadUInt32(e.m_uFlags).ReadInt32(e.m_iCount);
  }
  if (stream.IsInError()) return Refuse("the chunk ends early");
  bool created = false;
  // Registered only once every entry has been read, so a refused chunk leaves no empty group
  // behind to block a later one with the same id.
  Kovan_FXGroup& group = Kovan_FXGroup_Register(id, &created);
  group.m_bModel = (headerFlags & 1u) != 0;
  group.m_axEntries = std::move(entries);
  return true;
}

bool Kovan_Frag_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!Kovan_FX_ReadChunkRest(fileIndex, &body)) return Refuse("the chunk has no body");
  Kovan_BufferStream stream(body.data(), body.size());
  // The fourth word of the chunk header carries the flags, whose lowest bit marks a model group.
  return Kovan_Frag_Read(stream, body.size(), header.Word(3));
}
