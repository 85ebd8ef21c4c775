#pragma once
// The game layer's process-wide objects, built before main and released at exit: the
// object registries by which game classes find their instances by entity guid, the two
// 3 MB level snapshot streams and the core state machine. The registries exist before
// the first game object is made; their owners empty them between levels and they are
// destroyed only at exit, after the game's shutdown.

#include <cstdint>

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"

class BH_CoreStateMachine;

// What a registered game object exposes to its registry: its entity guid.
struct BH_RegisteredObject {
  uint32_t m_uGuid = kKovanNoneId;
};

// Instances of one game class by guid. The guid 999 means none and is never held: an
// object with it is refused and a find of it finds nothing.
class BH_ObjectRegistry {
 public:
  // 2^bucketBits buckets; chains grow, so any number of objects fit.
  explicit BH_ObjectRegistry(uint32_t bucketBits);
  bool Insert(BH_RegisteredObject* object);
  bool Remove(BH_RegisteredObject* object);
  BH_RegisteredObject* Find(uint32_t guid) const;
  int32_t Count() const { return m_xMap.EntryCount(); }
  uint32_t BucketCount() const { return m_xMap.BucketCount(); }

 private:
  Kovan_IdHashMap<BH_RegisteredObject, Kovan_IdHashMap_MemberId<BH_RegisteredObject, &BH_RegisteredObject::m_uGuid>>
      m_xMap;
};

// The registries these game parts use.
enum class BH_Registry : int32_t {
  kReplicatedPlayerRecords,
  kServerPlayerRecords,
  kServerCharacters,
  kClientCharacters,
  kClientHumanCharacters,
  kServerHumanCharacters,
  kCharacterStateObjects,
  kInventoryCharacters,
  kInteractivePhysicsObjects,
  kStartPointsTeam1,
  kStartPointsTeam2,
  kStartPointsAll,
  kPromptCandidatesA,
  kPromptCandidatesB,
  kObjectives,
  kCount,
};
BH_ObjectRegistry& BH_Registry_Get(BH_Registry registry);

struct BH_GameStatics {
  Kovan_FixedMemoryBuffer m_xLevelStartSnapshot;
  Kovan_FixedMemoryBuffer m_xCheckpointSnapshot;
  BH_GameStatics();
};
BH_GameStatics& BH_Statics_Get();
BH_CoreStateMachine& BH_Statics_GetCoreMachine();
