#pragma once
// Writers of the stationary actor's and the sentry gun's level records, for tests, fuzz
// seeds and the sample level's gun: a version word (stationary: 1 carries the actor's
// record), then for the gun (versions 1 to 3) the stationary record, range and both cone
// tangents from version 2, the gun flags in version 3.

#include <cstdint>

#include "tools/characters/Kovan_ActorRecordWriter.h"

struct Kovan_SentryRecordDesc {
  uint32_t m_uVersion = 3;
  uint32_t m_uStationaryVersion = 1;
  Kovan_ActorRecordDesc m_xActor;
  float m_fRange = 100.0f;
  float m_afConeTangents[2] = {0.5773503f, 0.5773503f};
  uint32_t m_uGunFlags = 1;
};
Kovan_Bytes Kovan_StationaryRecord_Write(uint32_t version, const Kovan_ActorRecordDesc& actor);
Kovan_Bytes Kovan_SentryRecord_Write(const Kovan_SentryRecordDesc& record);
