#pragma once
// Kovan_CapsuleSet: every capsule of the level, filled from its "ATRT" chunk: the
// static capsules with a box tree over them (leaf i = static capsule i), the attached
// capsules that follow entities, an id map (32 buckets, id 999 accepted like any other,
// the first capsule read keeps an id) and the link-value pool the capsules' link lists
// point into. Characters ask it which capsules a segment or a box touches; engine
// messages 165 and 177 switch capsules on and off and replace their link lists.
//
// Main thread only. A query keeps its callback in the set, so a callback must not start
// another capsule query.

#include <cstdint>
#include <vector>

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/physics/collision/Kovan_Collision_AabbTree.h"
#include "engine/physics/queries/Kovan_Capsule.h"

class Kovan_Stream;

// The engine messages the set answers.
inline constexpr uint32_t KOVAN_MSG_CAPSULE_FLAGS = 165;  // mask, value, count n, n capsule ids
inline constexpr uint32_t KOVAN_MSG_CAPSULE_LINKS = 177;  // capsule id, count n, n link values

// "ATRT" versions read: 3 and above.
inline constexpr int32_t kKovanAtrtOldestVersion = 3;

// An engine message as the dispatcher hands it over: its id, the machine that sent it
// and its payload of little-endian words.
struct Kovan_CapsuleMessage {
  uint32_t m_uMessageId = 0;
  // Checked against the machines allowed to change capsules once the message system
  // knows them; every sender is accepted until then.
  uint32_t m_uSenderMachine = 0;
  const uint8_t* m_puPayload = nullptr;
  uint32_t m_uPayloadBytes = 0;
};

using Kovan_CapsuleFn = void (*)(void* user, const Kovan_Capsule* capsule);

class Kovan_CapsuleSet {
 public:
  // The global set: created by the late init list, destroyed by the shutdown list.
  static bool Create();
  static void Destroy();
  // Null outside Create .. Destroy.
  static Kovan_CapsuleSet* Get();

  Kovan_CapsuleSet();
  Kovan_CapsuleSet(const Kovan_CapsuleSet&) = delete;
  Kovan_CapsuleSet& operator=(const Kovan_CapsuleSet&) = delete;

  // Frees both capsule arrays (with the link lists that messages gave them), the
  // link-value pool and the tree, and empties the id map.
  void Clear();

  // An "ATRT" body of the version from the stream, which holds `bytesAvailable` bytes
  // of the chunk. Every count is checked against what is left and every link list must
  // lie inside the pool; a refused body (logged) leaves the set as it was, an accepted
  // one replaces its contents.
  bool Read(Kovan_Stream& stream, int32_t version, int64_t bytesAvailable);

  // The capsules the segment from origin + near x direction to origin + far x
  // direction touches: static ones through the tree, then attached ones in order.
  // Disabled capsules are tested too when `includeDisabled` is set.
  void QuerySegment(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float nearDistance,
                    float farDistance, Kovan_CapsuleFn fn, void* user, bool includeDisabled);
  // The same along column 2 of the row-major matrix (m[2], m[5], m[8]).
  void QuerySegmentAlongMatrix(const Kovan_Vector3& origin, const Kovan_Matrix33& matrix, float nearDistance,
                               float farDistance, Kovan_CapsuleFn fn, void* user, bool includeDisabled);
  // The enabled capsules a box touches: static ones by their tree box alone.
  void QueryBox(const Kovan_Bounds& box, Kovan_CapsuleFn fn, void* user);

  // Messages 165 and 177. False for another id and for a payload whose length does not
  // match its counts exactly (nothing is changed then); unknown capsule ids change
  // nothing.
  bool HandleMessage(const Kovan_CapsuleMessage& message);

  // The first capsule read with the id, or null.
  Kovan_Capsule* Find(uint32_t id) const { return m_xIdMap.Find(id, false); }
  uint32_t GetStaticCount() const { return static_cast<uint32_t>(m_axStatic.size()); }
  uint32_t GetAttachedCount() const { return static_cast<uint32_t>(m_axAttached.size()); }
  Kovan_StaticCapsule& GetStatic(uint32_t index) { return m_axStatic[index]; }
  Kovan_AttachedCapsule& GetAttached(uint32_t index) { return m_axAttached[index]; }
  const std::vector<uint32_t>& GetLinkPool() const { return m_auLinkPool; }

 private:
  using IdMap =
      Kovan_IdHashMap<Kovan_Capsule, Kovan_IdHashMap_MemberId<Kovan_Capsule, &Kovan_Capsule::m_uId>>;

  void RebuildIdMap();
  bool IsEmpty() const { return m_axStatic.empty() && m_axAttached.empty(); }
  bool HandleFlags(const uint8_t* payload, uint32_t bytes);
  bool HandleLinks(const uint8_t* payload, uint32_t bytes);

  Kovan_CapsuleFn m_pfnCallback = nullptr;
  void* m_pUser = nullptr;
  std::vector<Kovan_StaticCapsule> m_axStatic;
  std::vector<Kovan_AttachedCapsule> m_axAttached;
  Kovan_Collision_AabbTree m_xTree;
  IdMap m_xIdMap;
  std::vector<uint32_t> m_auLinkPool;
};

// The lifecycle entries of the game's capsule queries: late init (create), reset
// (clear) and shutdown (destroy).
void Kovan_PhysicsQuery_Init();
void Kovan_PhysicsQuery_Reset();
void Kovan_PhysicsQuery_Shutdown();
