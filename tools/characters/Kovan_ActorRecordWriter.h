#pragma once
// The writer of the actors' level records (versions 3 to 10: the object record, then the
// actor fields the version carries), for tests, fuzz seeds and the sample level's actors.
// The inventory block is a count and that many item keys.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"

struct Kovan_ActorRecordDesc {
  uint32_t m_uVersion = 10;
  Kovan_ServerObjectRecordDesc m_xServer;
  int32_t m_iAllegiance = 0;
  float m_fFraction = 0.5f;
  uint32_t m_uActorFlags = 1;
  uint32_t m_uThirdGuid = 999;
  uint32_t m_uMountObject = 999;
  uint32_t m_uDeathWatcher = 999;
  uint32_t m_uPlayerValue = 1000;
  bool m_bKinematic = false;
  std::vector<uint32_t> m_auInventory;
  float m_afVision[3] = {178.0f, 60.0f, 60.0f};
  float m_afVisionRange[2] = {7.0f, 40.0f};
  float m_afAltVision[3] = {178.0f, 60.0f, 60.0f};
};
Kovan_Bytes Kovan_ActorRecord_Write(const Kovan_ActorRecordDesc& record);
