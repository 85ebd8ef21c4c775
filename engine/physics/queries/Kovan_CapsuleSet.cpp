/*
 * Loads the level's capsules from a chunk, answers segment and box queries through a callback, and
 * applies messages that change flags and link lists. A load first builds everything in a separate
 * reader and moves it into the set once the whole body has been accepted. Static capsules are
 * found through the tree, while attached ones are walked in order and refreshed from their
 * entities. Messages reach a capsule through the id map. The map holds addresses of array elements
 * and pooled link lists hold addresses inside the pool, so neither the arrays nor the pool may be
 * resized without renewing those pointers.
 */
#include "engine/physics/queries/Kovan_CapsuleSet.h"

#include <memory>
#include <new>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/loaders/Kovan_AtrtChunkLoader.h"

namespace {

constexpr uint32_t kIdMapBucketPower = 5;  // 32 buckets
constexpr Kovan_Memory_Category kCapsuleCategory = 23;
constexpr int32_t kFirstVersionWithAttached = 4;
constexpr int32_t kFirstVersionWithDirection = 5;
constexpr int32_t kFirstVersionWithFlags = 6;
// Kind, radius, two ends, id and link count: the least every capsule record takes.
constexpr int64_t kCommonRecordBytes = 4 + 4 + 12 + 12 + 4 + 4;
// Entity id and two local ends.
constexpr int64_t kAttachmentBytes = 4 + 12 + 12;
constexpr uint32_t kFlagsMessageHeaderWords = 3;
constexpr uint32_t kLinksMessageHeaderWords = 2;

std::unique_ptr<Kovan_CapsuleSet> g_pxCapsuleSet;

// Reads one "ATRT" body into fresh arrays, refusing counts that do not fit the chunk.
class AtrtReader {
 public:
  // The end is an absolute stream position, so the stream must stand at the first byte of the body
  // here.
  AtrtReader(Kovan_Stream& stream, int32_t version, int64_t bytesAvailable)
      : m_xStream(stream), m_iVersion(version), m_iEnd(stream.Tell() + bytesAvailable) {}

  // The order is that of the chunk, and the pool has to come first because capsule link lists are
  // checked against it and point into it. The first refusal stops the chain.
  bool Read() {
    return ReadLinkPool() && ReadStaticCapsules() && ReadAttachedCapsules() && ReadTree() &&
           !m_xStream.IsInError();
  }

  std::vector<uint32_t> m_auLinkPool;
  std::vector<Kovan_StaticCapsule> m_axStatic;
  std::vector<Kovan_AttachedCapsule> m_axAttached;
  Kovan_Collision_AabbTree m_xTree;

 private:
  int64_t Remaining() const { return m_iEnd - m_xStream.Tell(); }

  bool Refuse(const char* what) {
    Kovan_Physics_LoadLog("ATRT", "refused: %s", what);
    return false;
  }

  // A signed record count that must be non-negative and fit what is left.
  bool ReadCount(int64_t recordBytes, uint32_t* outCount) {
    // The count is checked before any array is sized by it, and the product is taken in 64 bits so
    // that it cannot overflow. A static record of version 6 takes at least 40 + 16 = 56 bytes, so
    // with 560 bytes left a count of 10 passes and 11 is refused.
    int32_t count = 0;
    m_xStream.ReadInt32(count);
    if (m_xStream.IsInError() || count < 0 || count * recordBytes > Remaining()) {
      return Refuse("a capsule count does not fit the chunk");
    }
    *outCount = static_cast<uint32_t>(count);
    return true;
  }

  // Gives 0 bytes for versions 3 and 4, 12 for version 5 and 16 from version 6 on. It must match
  // what ReadDirectionAndFlags reads, or the count check uses a wrong record size.
  int64_t DirectionAndFlagBytes() const {
    return (m_iVersion >= kFirstVersionWithDirection ? 12 : 0) +
           (m_iVersion >= kFirstVersionWithFlags ? 4 : 0);
  }

  bool ReadLinkPool() {
    uint32_t count = 0;
    m_xStream.ReadUInt32(count);
    if (m_xStream.IsInError() || int64_t{count} * 4 > Remaining()) {
      return Refuse("the link-value pool does not fit the chunk");
    }
    m_auLinkPool.resize(count);
    // These reads are not checked one by one; the next ReadCount tests the stream's error state
    // before it accepts a count.
    for (uint32_t& value : m_auLinkPool) m_xStream.ReadUInt32(value);
    return true;
  }

  // Kind, radius, ends, id and the link list, which must lie inside the pool.
  bool ReadCommon(Kovan_Capsule& capsule) {
    m_xStream.ReadUInt32(capsule.m_uKind).ReadFloat(capsule.m_fRadius);
    m_xStream.ReadVector3(capsule.m_xEndA).ReadVector3(capsule.m_xEndB);
    uint32_t linkCount = 0;
    m_xStream.ReadUInt32(capsule.m_uId).ReadUInt32(linkCount);
    // A record without links ends its common part here: the index of the first link is stored just
    // for a non-empty list.
    if (linkCount == 0) return true;
    uint32_t first = 0;
    m_xStream.ReadUInt32(first);
    // Added in 64 bits, since a large first index could wrap in 32. In a pool of 10 values, first
    // 8 with 2 links fits exactly and with 3 is refused.
    if (uint64_t{first} + linkCount > m_auLinkPool.size()) return Refuse("a link list runs past the pool");
    capsule.SetPooledLinks(m_auLinkPool.data() + first, linkCount);
    return true;
  }

  // Fields that an older version lacks keep their defaults, so a capsule from before version 6
  // starts out enabled.
  void ReadDirectionAndFlags(Kovan_Vector3& direction, uint32_t& flags) {
    if (m_iVersion >= kFirstVersionWithDirection) m_xStream.ReadVector3(direction);
    if (m_iVersion >= kFirstVersionWithFlags) m_xStream.ReadUInt32(flags);
  }

  bool ReadStaticCapsules() {
    uint32_t count = 0;
    if (!ReadCount(kCommonRecordBytes + DirectionAndFlagBytes(), &count)) return false;
    m_axStatic.resize(count);
    for (Kovan_StaticCapsule& capsule : m_axStatic) {
      if (!ReadCommon(capsule)) return false;
      ReadDirectionAndFlags(capsule.m_xDirection, capsule.m_uFlags);
    }
    return true;
  }

  bool ReadAttachedCapsules() {
    // Version 3 has no attached section, not even a count, so reading one would consume the start
    // of the tree.
    if (m_iVersion < kFirstVersionWithAttached) return true;
    uint32_t count = 0;
    if (!ReadCount(kCommonRecordBytes + kAttachmentBytes + DirectionAndFlagBytes(), &count)) return false;
    m_axAttached.resize(count);
    for (Kovan_AttachedCapsule& capsule : m_axAttached) {
      if (!ReadCommon(capsule)) return false;
      m_xStream.ReadUInt32(capsule.m_uEntityId);
      m_xStream.ReadVector3(capsule.m_xLocalEndA).ReadVector3(capsule.m_xLocalEndB);
      ReadDirectionAndFlags(capsule.m_xLocalDirection, capsule.m_uFlags);
    }
    return true;
  }

  bool ReadTree() {
    // Catches a failed read in the last capsule array, which no later ReadCount would notice.
    if (m_xStream.IsInError()) return Refuse("the chunk ends inside a capsule");
    if (!m_xTree.ReadFromStream(m_xStream, Remaining()))
      return Refuse("the capsule tree does not fit the chunk");
    return true;
  }

  Kovan_Stream& m_xStream;
  int32_t m_iVersion;
  int64_t m_iEnd;
};

// Reads the little-endian word `index` of a payload the caller has measured.
uint32_t PayloadWord(const uint8_t* payload, uint32_t index) {
  return Kovan_LoadLittleEndian32(payload + 4 * index);
}

// Whether the payload holds exactly the header words and the count of words after them
// that its word `countIndex` announces.
bool PayloadFits(const uint8_t* payload, uint32_t bytes, uint32_t headerWords) {
  // The count is the last header word, and the length test comes first so that this word can be
  // read. A flags message with 3 header words and 2 ids must be exactly 20 bytes; a longer payload
  // is refused as well.
  if (payload == nullptr || bytes < headerWords * 4) return false;
  const uint64_t count = PayloadWord(payload, headerWords - 1);
  return (uint64_t{headerWords} + count) * 4 == bytes;
}

}  // namespace

bool Kovan_CapsuleSet::Create() {
  // A second call keeps the existing set and its capsules.
  if (g_pxCapsuleSet != nullptr) return true;
  g_pxCapsuleSet.reset(new (std::nothrow) Kovan_CapsuleSet());
  return g_pxCapsuleSet != nullptr;
}

void Kovan_CapsuleSet::Destroy() { g_pxCapsuleSet.reset(); }

Kovan_CapsuleSet* Kovan_CapsuleSet::Get() { return g_pxCapsuleSet.get(); }

Kovan_CapsuleSet::Kovan_CapsuleSet() { m_xIdMap.Init(kIdMapBucketPower, true); }

void Kovan_CapsuleSet::Clear() {
  m_xIdMap.Init(kIdMapBucketPower, true);
  m_axStatic.clear();
  m_axAttached.clear();
  m_auLinkPool.clear();
  m_xTree.Clear();
}

bool Kovan_CapsuleSet::Read(Kovan_Stream& stream, int32_t version, int64_t bytesAvailable) {
  if (version < kKovanAtrtOldestVersion) {
    Kovan_Physics_LoadLog("ATRT", "refused: version %d is older than %d", version, kKovanAtrtOldestVersion);
    return false;
  }
  Kovan_Memory_CategoryScope category(kCapsuleCategory);
  AtrtReader reader(stream, version, bytesAvailable);
  if (!reader.Read()) return false;
  // Nothing in the set has changed up to here, which is what lets a refused body leave it intact.
  // From here on, capsule pointers obtained earlier through Find or a query are no longer valid.
  Clear();
  // Moving a vector keeps its storage, so the link lists still point into the pool.
  m_auLinkPool = std::move(reader.m_auLinkPool);
  m_axStatic = std::move(reader.m_axStatic);
  m_axAttached = std::move(reader.m_axAttached);
  m_xTree = std::move(reader.m_xTree);
  // Has to follow the moves, because the map stores the addresses of the capsules in their final
  // arrays.
  RebuildIdMap();
  return true;
}

void Kovan_CapsuleSet::RebuildIdMap() {
  // Insert refuses an id already present, so the first capsule read keeps it.
  for (Kovan_StaticCapsule& capsule : m_axStatic) m_xIdMap.Insert(&capsule);
  // Attached capsules come second, so a static one wins an id that both use. The loser still turns
  // up in queries, but Find and the messages cannot reach it.
  for (Kovan_AttachedCapsule& capsule : m_axAttached) m_xIdMap.Insert(&capsule);
}

void Kovan_CapsuleSet::QuerySegment(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                    float nearDistance, float farDistance, Kovan_CapsuleFn fn, void* user,
                                    bool includeDisabled) {
  if (IsEmpty()) return;
  m_pfnCallback = fn;
  m_pUser = user;
  // The segment is restated from its near end: near 2 and far 10 give a start 2 along the
  // direction and a length of 8.
  const Kovan_Vector3 start = origin + direction * nearDistance;
  const float length = farDistance - nearDistance;
  // The walk gets its own copy of the limit, so callbacks cannot shorten it.
  const float limit = length;
  auto visit = [&](uint32_t leaf) {
    // Leaf numbers come from the tree stored in the chunk, so each is checked before it indexes
    // the array.
    if (leaf >= m_axStatic.size()) return;
    const Kovan_StaticCapsule& capsule = m_axStatic[leaf];
    if ((includeDisabled || capsule.IsEnabled()) && capsule.TouchesSegment(start, direction, length)) {
      m_pfnCallback(m_pUser, &capsule);
    }
  };
  m_xTree.QueryRay(start, direction, &limit, visit, 0);
  for (Kovan_AttachedCapsule& capsule : m_axAttached) {
    // The order of the tests matters: a disabled capsule costs no entity lookup, and the ends are
    // refreshed before the touch test reads them. A capsule whose entity is not found is left out.
    if ((includeDisabled || capsule.IsEnabled()) && capsule.UpdateFromEntity() &&
        capsule.TouchesSegment(start, direction, length)) {
      m_pfnCallback(m_pUser, &capsule);
    }
  }
}

void Kovan_CapsuleSet::QuerySegmentAlongMatrix(const Kovan_Vector3& origin, const Kovan_Matrix33& matrix,
                                               float nearDistance, float farDistance, Kovan_CapsuleFn fn,
                                               void* user, bool includeDisabled) {
  // The column is used as the direction unscaled, so it must have unit length for the distances to
  // hold.
  QuerySegment(origin, matrix.GetColumn(2), nearDistance, farDistance, fn, user, includeDisabled);
}

void Kovan_CapsuleSet::QueryBox(const Kovan_Bounds& box, Kovan_CapsuleFn fn, void* user) {
  if (IsEmpty()) return;
  m_pfnCallback = fn;
  m_pUser = user;
  auto visit = [&](uint32_t leaf) {
    if (leaf < m_axStatic.size() && m_axStatic[leaf].IsEnabled()) m_pfnCallback(m_pUser, &m_axStatic[leaf]);
  };
  m_xTree.QueryBox(box, visit, 0);
  for (Kovan_AttachedCapsule& capsule : m_axAttached) {
    // Attached capsules move and have no leaf in the tree, so their bounds are tested here
    // instead.
    if (capsule.IsEnabled() && capsule.UpdateFromEntity() && capsule.TouchesBox(box)) {
      m_pfnCallback(m_pUser, &capsule);
    }
  }
}

bool Kovan_CapsuleSet::HandleMessage(const Kovan_CapsuleMessage& message) {
  switch (message.m_uMessageId) {
    case KOVAN_MSG_CAPSULE_FLAGS:
      return HandleFlags(message.m_puPayload, message.m_uPayloadBytes);
    case KOVAN_MSG_CAPSULE_LINKS:
      return HandleLinks(message.m_puPayload, message.m_uPayloadBytes);
    default:
      return false;
  }
}

bool Kovan_CapsuleSet::HandleFlags(const uint8_t* payload, uint32_t bytes) {
  if (!PayloadFits(payload, bytes, kFlagsMessageHeaderWords)) return false;
  const uint32_t mask = PayloadWord(payload, 0);
  const uint32_t value = PayloadWord(payload, 1);
  const uint32_t count = PayloadWord(payload, 2);
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_Capsule* capsule = Find(PayloadWord(payload, kFlagsMessageHeaderWords + i));
    // Bits set in the mask are taken from the value and the others stay: mask 3, value 2 and old
    // flags 5 give 2 | 4 = 6. An unknown id is skipped and the rest of the list still applies.
    if (capsule != nullptr) capsule->m_uFlags = (mask & value) | (~mask & capsule->m_uFlags);
  }
  return true;
}

bool Kovan_CapsuleSet::HandleLinks(const uint8_t* payload, uint32_t bytes) {
  if (!PayloadFits(payload, bytes, kLinksMessageHeaderWords)) return false;
  Kovan_Capsule* capsule = Find(PayloadWord(payload, 0));
  // An unknown id still counts as handled, because the message itself was well formed.
  if (capsule == nullptr) return true;
  const uint32_t count = PayloadWord(payload, 1);
  std::unique_ptr<uint32_t[]> values;
  if (count != 0) {
    values.reset(new (std::nothrow) uint32_t[count]);
    // Returns before AdoptLinks, so a failed allocation leaves the capsule's old list in place.
    if (values == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) values[i] = PayloadWord(payload, kLinksMessageHeaderWords + i);
  }
  // The capsule gets its own copy and the shared pool stays untouched, so other capsules keep
  // their values. A count of 0 arrives with null and removes the list.
  capsule->AdoptLinks(std::move(values), count);
  return true;
}

void Kovan_PhysicsQuery_Init() {
  Kovan_CapsuleSet::Create();
  Kovan_AtrtChunkLoader_Install();
}

void Kovan_PhysicsQuery_Reset() {
  // Empties the set but keeps the object, so a pointer from Get stays valid across a reset.
  // Without a set this does nothing.
  if (Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get()) set->Clear();
}

void Kovan_PhysicsQuery_Shutdown() { Kovan_CapsuleSet::Destroy(); }
