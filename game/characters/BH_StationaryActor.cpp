/*
 * Keeps a guid table of the live stationary actors, filled by the constructor and emptied by the
 * destructor, which the find and count functions read. Read and Write put a version word in front
 * of the base actor's record.
 */
#include "game/characters/BH_StationaryActor.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_StationaryActor> g_xStationaryActors;

}  // namespace

BH_StationaryActor* BH_StationaryActor_Find(uint32_t guid) { return g_xStationaryActors.Find(guid); }
int32_t BH_StationaryActor_Count() { return g_xStationaryActors.Count(); }

BH_StationaryActor::BH_StationaryActor(uint32_t guid, uint16_t typeWord)
    : Kovan_ServerEntity(guid), BH_Actor(guid, typeWord) {
  g_xStationaryActors.Insert(this);
}

BH_StationaryActor::~BH_StationaryActor() { g_xStationaryActors.Remove(this); }

void BH_StationaryActor::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // After a stream error the base does not start parsing, whatever the version variable holds.
  if (version == kBHStationaryRecordVersion && !stream.IsInError()) BH_Actor::Read(stream);
}

void BH_StationaryActor::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHStationaryRecordVersion);
  BH_Actor::Write(stream);
}
