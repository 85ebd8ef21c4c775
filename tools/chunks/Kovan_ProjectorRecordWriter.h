#pragma once
// Writer of the placed projector's record (engine type 67): versions 0 to 6 in the old form
// (switch words, degrees, the later fields joining at their versions), 7 and 8 in the
// current form (7 with an optional stray word before the flags), after the server entity
// record from version 7. Angles are given in radians.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_ProjectorRecordDesc {
  uint32_t m_uVersion = 8;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {};
  uint32_t m_uTexture = 0;
  float m_fFieldOfView = 0.78539816f;
  float m_afAngularSpeeds[3] = {};
  float m_afAmplitudes[3] = {};
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  uint32_t m_uAttachGuid = 999;
  uint32_t m_uAttachMarker = 0;
  float m_afAttachOffset[3] = {};
  uint32_t m_uFlags = 0x280;
  int64_t m_iStrayWord = -1;  // version 7: a word before the flags
};
Kovan_Bytes Kovan_ProjectorRecord_Write(const Kovan_ProjectorRecordDesc& record);
