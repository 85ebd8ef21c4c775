/*
 * Hands out two kinds of touch record from two pools built on first use and takes them back only
 * in bulk, so a list that a body still holds must be dropped once the records are recycled.
 */
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"

#include "engine/physics/dynamics/Kovan_Physics_RecordPool.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"

namespace {

constexpr uint32_t kRecordsPerBlock = 16;

Kovan_Physics_RecordPool& BodyContactPool() {
  static Kovan_Physics_RecordPool pool(kRecordsPerBlock, sizeof(Kovan_Physics_BodyContact));
  return pool;
}

Kovan_Physics_RecordPool& EnvironmentContactPool() {
  static Kovan_Physics_RecordPool pool(kRecordsPerBlock, sizeof(Kovan_Physics_EnvironmentContact));
  return pool;
}

// A failed allocation is logged under the same pool name for both kinds and comes back as null, so
// callers test the pointer first. The fields are not set here.
template <typename Record>
Record* NewRecord(Kovan_Physics_RecordPool& pool) {
  void* memory = pool.Alloc();
  if (memory == nullptr) Kovan_Physics_PoolLog_Loss(kKovanPoolContactRecords);
  return static_cast<Record*>(memory);
}

}  // namespace

Kovan_Physics_BodyContact* Kovan_Physics_NewBodyContact() {
  return NewRecord<Kovan_Physics_BodyContact>(BodyContactPool());
}

Kovan_Physics_EnvironmentContact* Kovan_Physics_NewEnvironmentContact() {
  return NewRecord<Kovan_Physics_EnvironmentContact>(EnvironmentContactPool());
}

void Kovan_Physics_FreeContactRecords() {
  BodyContactPool().Recycle();
  EnvironmentContactPool().Recycle();
}

void Kovan_Physics_ReleaseContactRecordStorage() {
  BodyContactPool().Release();
  EnvironmentContactPool().Release();
}
