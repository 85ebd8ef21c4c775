#pragma once
// The level record of a cutscene entity (engine type 3) at every version its reader
// takes (0 to 7), and the 16-byte payload of the play messages 131 and 132.

#include <cstdint>
#include <string>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// Fields beyond a version are left out: the flags from 1, the time from 4, the mask
// from 5; the server part only at 7.
struct Kovan_CutsceneEntityRecordDesc {
  uint32_t m_uVersion = 7;
  Kovan_EntityRecordDesc m_xServer;
  std::string m_sName;
  uint32_t m_uFlags = 1;
  float m_fTime = 0.0f;
  int32_t m_iMask = -1;
};
Kovan_Bytes Kovan_CutsceneEntityRecord_Write(const Kovan_CutsceneEntityRecordDesc& record);

Kovan_Bytes Kovan_CutscenePlayPayload_Bytes(uint32_t nameHash, float time, uint32_t mask, uint8_t flags);

// Seeds of fuzz_cutscene_entity (first byte: 0 record, 1 message to the entity, 2 message
// to its client; second byte: the message): the record at every version, and the
// messages with their payloads.
Kovan_SeedFiles Kovan_CutsceneEntitySeeds();
