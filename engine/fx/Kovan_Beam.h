#pragma once
// Beams: short-lived textured ribbons between two points that fade out and may travel
// along their direction (tracers, cutscene streaks). At most 64 live at once; each draws
// one tile of the shared beam atlas. A beam refers to its type for its whole life; a
// beam spawned from message 139 keeps the message's type bytes in storage of its own,
// since the payload does not outlive the handler. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanBeamCapacity = 64;
inline constexpr uint32_t kKovanBeamTypeBytes = 92;
// Message 139's payload: start, end, the type's bytes, the fade override.
inline constexpr uint32_t kKovanBeamMessageBytes = 24 + kKovanBeamTypeBytes + 4;

// The 92-byte type, as it also travels in message 139.
struct Kovan_BeamType {
  float m_fWidthFull = 0.0f;
  float m_fWidthZero = 0.0f;
  float m_fTravelSpeed = 0.0f;
  float m_fGrowth = 0.0f;
  float m_fFadeRate = 0.0f;
  uint32_t m_uTileHash = 0;
  int32_t m_iTile = -1;
  float m_afStartFull[4] = {};
  float m_afEndFull[4] = {};
  float m_afStartZero[4] = {};
  float m_afEndZero[4] = {};
};
static_assert(sizeof(Kovan_BeamType) == kKovanBeamTypeBytes, "the beam type is 92 bytes");

struct Kovan_Beam {
  const Kovan_BeamType* m_pxType = nullptr;
  uint32_t m_uId = 0;
  float m_fStartWidthScale = 1.0f;
  float m_fEndWidthScale = 1.0f;
  float m_fTravelScale = 1.0f;
  float m_fStartAlphaScale = 1.0f;
  float m_fEndAlphaScale = 1.0f;
  float m_fLife = 1.0f;
  float m_fFadeRate = 0.0f;
  float m_fPendingTime = -1.0f;
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xDirection;
  float m_fLength = 0.0f;
  // The type of a beam that came in a message.
  Kovan_BeamType m_xOwnType;
};

void Kovan_Beam_Init();
void Kovan_Beam_Clear();
// Clear, and the device objects released.
void Kovan_Beam_Shutdown();
// Null at 64 live beams, for a type without a tile, or for ends closer than 1e-3.
Kovan_Beam* Kovan_Beam_Spawn(const Kovan_Vector3& start, const Kovan_Vector3& end,
                             const Kovan_BeamType& type);
// As Spawn, the type copied into the beam's own storage (for types that do not outlive the call).
Kovan_Beam* Kovan_Beam_SpawnCopy(const Kovan_Vector3& start, const Kovan_Vector3& end,
                                 const Kovan_BeamType& type);
int32_t Kovan_Beam_FindIndex(uint32_t id);
Kovan_Beam* Kovan_Beam_Find(uint32_t id);
void Kovan_Beam_Remove(uint32_t id);
void Kovan_Beam_AddTime(uint32_t id, float seconds);
void Kovan_Beam_SetLine(Kovan_Beam& beam, const Kovan_Vector3& start, const Kovan_Vector3& direction,
                        float length);
int32_t Kovan_Beam_LiveCount();
// Each type's tile index from its name hash, or -1.
void Kovan_BeamType_ResolveTextures(Kovan_BeamType* types, int32_t count);
void Kovan_BeamType_ClearTextures(Kovan_BeamType* types, int32_t count);
// Message 139's payload: the beam (type copied into it) with the override's fade rate
// when above 0; false (nothing spawned) for a payload that is not 120 bytes.
bool Kovan_Beam_SpawnFromRecord(const uint8_t* payload, uint32_t bytes);
inline constexpr uint16_t kKovanMsgBeam = 139;
// Message 139 from `sourceGuid` to every machine but the source player's own, this one
// included: the beam for the others to spawn; false when no message can be had.
bool Kovan_Beam_Send(const Kovan_Vector3& start, const Kovan_Vector3& end, const Kovan_BeamType& type,
                     uint32_t sourceGuid, float fadeOverride);

// Once a frame with the frame time (a pending time replaces it once).
void Kovan_Beam_Update(float frameTime);
void Kovan_Beam_AdvanceAll();
void Kovan_Beam_RenderAll();
