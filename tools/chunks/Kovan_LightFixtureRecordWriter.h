#pragma once
// Writer of the game's lamp record (0x8045) at versions 1 to 6: before version 5 the
// physics object's record first, then the light record's version and the light record
// (and in version 4 the light's state after it); from version 5 the light record, the
// light's state, from version 6 the broken look's four words, then the physics object's
// record.

#include <cstdint>

#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

struct Kovan_LightFixtureRecordDesc {
  uint32_t m_uVersion = 6;
  Kovan_LightRecordDesc m_xLight;  // written at its own version, which the record names
  bool m_bHasLight = false;        // versions 4 and above
  Kovan_LightStateDesc m_xState;
  uint32_t m_uBrokenModel = 0;
  uint32_t m_uBrokenWord = 0;
  uint32_t m_uBrokenAnimation = 0;
  uint32_t m_uBrokenAnimationWord = 0;
  Kovan_BodyRecordDesc m_xBody;
  Kovan_ServerObjectRecordDesc m_xServer;
};
// `streamOffset`: where the record starts in its stream (the physics part pads by it).
Kovan_Bytes Kovan_LightFixtureRecord_Write(const Kovan_LightFixtureRecordDesc& record, uint32_t streamOffset = 0);
