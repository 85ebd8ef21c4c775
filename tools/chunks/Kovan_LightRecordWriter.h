#pragma once
// Writer of the placed light's record (engine type 71) at every version from 1 to 12: the
// light record's fields as each version has them (degrees for the turning and the cones
// up to version 10, the fields that join later left out before their version), the
// server entity record from version 11, and from 12 the saved light state. Angles are
// given in radians; the colour and flicker curves as sample tables.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

struct Kovan_LightStateDesc {
  uint32_t m_uFlags = 0;
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  float m_fSizeFactor = 1.0f;
  float m_afPosition[3] = {};
  float m_fNextBlink = 0.0f;
  float m_fFadeDirection = 1.0f;
  float m_fFadeLevel = 0.0f;
  float m_fTransitionStart = 0.0f;  // relative to the game clock
  float m_fTransitionTime = 0.0f;
  uint32_t m_uTransitionMask = 0;
  float m_afValues[15] = {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};  // start, target, current
};
// The state record (orientation identity).
void Kovan_LightState_Write(Kovan_ByteWriter& out, const Kovan_LightStateDesc& state);

struct Kovan_LightRecordDesc {
  uint32_t m_uVersion = 12;
  Kovan_EntityRecordDesc m_xServer;
  int32_t m_iKind = 0;
  uint32_t m_uFlags = 0x1108;
  float m_afPosition[3] = {};
  uint32_t m_uSwingSwitches = 0;
  float m_afAngularSpeeds[3] = {};
  float m_afSwingAmplitudes[3] = {};
  float m_fTimeOffset = 0.0f;
  float m_fRadius = 10.0f;
  float m_afAngles[2] = {3.14159265f, 3.4906585f};  // inner, outer
  uint32_t m_auCubeMaps[2] = {};
  float m_fCubeBlendDistance = 5.0f;
  float m_afSpotCone[2] = {0.78539816f, 0.39269908f};  // outer, inner
  float m_afBox[6] = {};  // min x, max x, min y, max y, min z, max z, in the light's frame
  float m_afBoxOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
  uint32_t m_uAttachGuid = 999;
  float m_afAttachOffset[3] = {};
  uint32_t m_uAttachMarker = 0;
  uint32_t m_uShardGuid = 999;
  uint32_t m_auProjectorTextures[2] = {};
  int32_t m_iProjectorMode = 0;
  float m_fCoronaRadius = 1.0f;
  uint32_t m_uCoronaTexture = 0;
  float m_fCoronaValue = 0.0f;
  float m_afFalloff[2] = {0.0f, 1.0f};
  float m_fIntensity = 1.0f;
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  float m_fCyclePeriod = 10.0f;
  float m_fCycleOffset = 0.0f;
  float m_afBlink[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afProjectorColour[4] = {};
  float m_afClipNormal[3] = {0.0f, -1.0f, 0.0f};
  float m_afClipPoint[3] = {};
  std::vector<float> m_afColourCurve = std::vector<float>(16 * 4, 1.0f);  // 4 values a sample
  std::vector<float> m_afFlickerCurve = std::vector<float>(16, 0.0f);
  Kovan_ShadowSettingsDesc m_xShadow;
  bool m_bState = false;
  Kovan_LightStateDesc m_xState;
};
Kovan_Bytes Kovan_LightRecord_Write(const Kovan_LightRecordDesc& record);
// The light record alone, as the record's version has it (no version word, no server
// entity record, no state): what records that carry a light embed.
void Kovan_LightRecord_WriteBody(Kovan_ByteWriter& out, const Kovan_LightRecordDesc& record);
