/*
 * Owns the process-wide objects as function-local statics and hands out references to them, so the
 * first call to an accessor builds its object and later calls return the same one. One
 * namespace-scope initialiser calls all the accessors to have that happen early. The registry
 * methods are thin guards over the hash map, keeping null objects and the none guid out of it.
 */
#include "game/flow/BH_GameStatics.h"

#include <iterator>

#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/flow/BH_CoreStates.h"

namespace {

// Bucket counts as powers of two: 4 buckets for most, 32 for the physics objects.
constexpr uint32_t kBucketBits[] = {2, 2, 2, 2, 2, 2, 2, 2, 5, 2, 2, 2, 2, 2, 2};
// Catches a differing count only, not a wrong order: entries go by enum position, so the 5 at
// index 8 gives kInteractivePhysicsObjects its 2^5 = 32 buckets.
static_assert(std::size(kBucketBits) == static_cast<size_t>(BH_Registry::kCount));

struct Registries {
  BH_ObjectRegistry m_axRegistry[static_cast<size_t>(BH_Registry::kCount)] = {
      BH_ObjectRegistry(kBucketBits[0]),  BH_ObjectRegistry(kBucketBits[1]),  BH_ObjectRegistry(kBucketBits[2]),
      BH_ObjectRegistry(kBucketBits[3]),  BH_ObjectRegistry(kBucketBits[4]),  BH_ObjectRegistry(kBucketBits[5]),
      BH_ObjectRegistry(kBucketBits[6]),  BH_ObjectRegistry(kBucketBits[7]),  BH_ObjectRegistry(kBucketBits[8]),
      BH_ObjectRegistry(kBucketBits[9]),  BH_ObjectRegistry(kBucketBits[10]), BH_ObjectRegistry(kBucketBits[11]),
      BH_ObjectRegistry(kBucketBits[12]), BH_ObjectRegistry(kBucketBits[13]), BH_ObjectRegistry(kBucketBits[14]),
  };
};

// Built on first use, which the static initialisers below make happen before main; the
// exit handlers of the function-local statics release them after the game's shutdown.
Registries& TheRegistries() {
  static Registries registries;
  return registries;
}

// The comma operator runs left to right, so the core machine is built last and, statics being
// destroyed in reverse, goes first at exit, unless another initialiser asked for one of them
// earlier.
[[maybe_unused]] const bool g_bBuiltBeforeMain = (TheRegistries(), BH_Statics_Get(), BH_Statics_GetCoreMachine(), true);

}  // namespace

BH_ObjectRegistry::BH_ObjectRegistry(uint32_t bucketBits) { m_xMap.Init(bucketBits, false); }

bool BH_ObjectRegistry::Insert(BH_RegisteredObject* object) {
  // An object starts out with the none guid, so it must be given its own before it is inserted.
  if (object == nullptr || object->m_uGuid == kKovanNoneId) return false;
  return m_xMap.Insert(object);
}

bool BH_ObjectRegistry::Remove(BH_RegisteredObject* object) { return object != nullptr && m_xMap.Remove(object); }

BH_RegisteredObject* BH_ObjectRegistry::Find(uint32_t guid) const { return m_xMap.Find(guid, true); }

BH_ObjectRegistry& BH_Registry_Get(BH_Registry registry) {
  // The index is not checked: kCount itself is not a valid argument.
  return TheRegistries().m_axRegistry[static_cast<size_t>(registry)];
}

BH_GameStatics::BH_GameStatics()
    : m_xLevelStartSnapshot(kKovanLevelStateBufferSize), m_xCheckpointSnapshot(kKovanLevelStateBufferSize) {}

BH_GameStatics& BH_Statics_Get() {
  static BH_GameStatics statics;
  return statics;
}

BH_CoreStateMachine& BH_Statics_GetCoreMachine() {
  static BH_CoreStateMachine machine;
  return machine;
}
