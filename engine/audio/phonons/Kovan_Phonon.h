#pragma once
// Phonons: the level's placed sound sources. Each plays a sound event at its position
// while some listener is inside its trigger area (a sphere, or a box that may be
// oriented) or within its keep-alive radius, stops as soon as every listener has left,
// and may replay a finished one-shot by its retrigger rule. They come from the SDPH
// chunk, keyed by guid, and the audio update's phonon step runs them.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"

struct Kovan_ChunkHeader;
class Kovan_SoundEvent;

enum Kovan_PhononFlag : uint32_t {
  kKovanPhononBox = 1u << 0,
  kKovanPhononEnabledAtLoad = 1u << 1,
  kKovanPhononMuteZone = 1u << 2,
  kKovanPhononMuteInside = 1u << 3,
  kKovanPhononOriented = 1u << 4,
  kKovanPhononRetrigger = 1u << 5,
  kKovanPhononOnlyInside = 1u << 6,
  kKovanPhononKeepAlive = 1u << 7,
  kKovanPhononRetriggerRadius = 1u << 8,
  kKovanPhononRetriggerBox = 1u << 9,
};

struct Kovan_Phonon {
  uint32_t m_uGuid = 0;
  Kovan_SoundEvent* m_pxEvent = nullptr;
  Kovan_Vector3 m_xPosition;
  float m_fMinDistance = 0.0f;
  float m_fMaxDistance = 0.0f;
  float m_fKeepAliveRadius = 0.0f;
  Kovan_Vector3 m_xInner;
  Kovan_Vector3 m_xOuter;
  float m_fTriggerRadius = 0.0f;
  Kovan_VolumeShapeList m_xMuteZone;
  Kovan_Quaternion m_xOrientation;
  uint32_t m_uFlags = 0;
  float m_fRetriggerRadius = 0.0f;
  float m_afRetriggerBox[6] = {};
  int32_t m_iHandle = -1;  // reserved while a listener keeps it
  uint8_t m_bRetriggerRequest = 1;
  uint8_t m_bJustStarted = 0;
  uint8_t m_bEnabled = 0;

  void Enable() { m_bEnabled = 1; }
  void Disable() { m_bEnabled = 0; }
  bool Activate();
  void SetPosition(const Kovan_Vector3& position);
  void Stop();
  void UpdateTriggerRadius();
  void Update();
  // The box's orientation for its voices: the identity unless the box is oriented.
  Kovan_Quaternion BoxOrientation() const;
};

// Guid 999 takes the next placed guid; null when the guid exists.
Kovan_Phonon* Kovan_Phonon_Create(uint32_t guid);
Kovan_Phonon* Kovan_Phonon_Find(uint32_t guid);
int32_t Kovan_Phonon_Count();
void Kovan_Phonon_UpdateAll();
// Stops every phonon's sound and destroys them all (the audio reset and shutdown).
void Kovan_Phonon_Shutdown();

bool Kovan_ChunkLoader_SDPH(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_Phonon_InstallLoaders();
