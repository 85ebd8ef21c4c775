#pragma once
// Streamed ambience: the level's default ambience stream and its regions (boxes, spheres
// or upright cylinders, each with an inner full-volume shape and an outer fade shape, a
// stream, a volume, a priority and a mixer category). Each update the two best regions
// around the camera hold the two stream slots, which fade at 2 per second, so moving
// between regions cross-fades their streams with the default ambience filling in.
// Regions come from SBSN; message 167 switches their flags; SBIG saves them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"

struct Kovan_ChunkHeader;

enum Kovan_AmbienceShape : int32_t {
  kKovanAmbienceBox = 0,
  kKovanAmbienceSphere = 1,
  kKovanAmbienceCylinder = 2,
};

enum Kovan_AmbienceFlag : uint32_t {
  kKovanAmbienceEnabled = 1u << 0,
  kKovanAmbienceHasMuteZone = 1u << 2,
  kKovanAmbienceOutsideMuteZone = 1u << 3,
};

struct Kovan_AmbienceRegion {
  std::string m_sStream;
  uint32_t m_uStreamHash = 0;
  float m_fVolume = 1.0f;
  int32_t m_iShape = kKovanAmbienceBox;
  Kovan_Bounds m_xInner;
  Kovan_Bounds m_xOuter;
  Kovan_Quaternion m_xOrientation;
  float m_fInnerRadius = 5.0f;
  float m_fOuterRadius = 20.0f;
  Kovan_Vector3 m_xCentre;
  float m_fInnerHeight = 5.0f;
  float m_fOuterHeight = 5.0f;
  uint32_t m_uCategoryHash = 0;
  uint32_t m_uFlags = kKovanAmbienceEnabled;
  int32_t m_iPriority = 0;
  std::unique_ptr<Kovan_VolumeShapeList> m_pxMuteZone;
  uint32_t m_uId = 0;
  uint32_t m_uKeptWord = 1000;

  bool Contains(const Kovan_Vector3& point) const;
  float Weight(const Kovan_Vector3& point) const;
};

struct Kovan_AmbienceSlot {
  int32_t m_iRegion = -1;  // -1 free, -2 the default ambience
  int32_t m_iCandidate = -1;
  int32_t m_iPriority = 0;
  uint32_t m_uStreamHash = 0;
  int32_t m_iVoice = -1;
  float m_fVolume = 0.0f;
  float m_fSent = 0.0f;
  uint8_t m_bStop = 0;
  uint8_t m_bStale = 0;
  uint8_t m_bStartFailed = 0;
};

// Clears the default ambience, candidates, slots and flags (audio init and reset).
void Kovan_AudioStream_Init();
void Kovan_AudioStream_Update();
void Kovan_AudioStream_StopAll();
// Stops the streams and destroys the regions (audio shutdown; the reset runs it, then Init).
void Kovan_AudioStream_Shutdown();
Kovan_AmbienceRegion* Kovan_AudioStream_FindRegion(uint32_t id);
int32_t Kovan_AudioStream_GetRegionCount();
Kovan_AmbienceRegion* Kovan_AudioStream_GetRegion(int32_t index);
const Kovan_AmbienceSlot& Kovan_AudioStream_GetSlot(int32_t index);
// Message 167: flags = (flags & ~mask) | (values & mask) on the region with the id.
void Kovan_AudioStream_SetRegionFlags(uint32_t mask, uint32_t values, uint32_t id);
// Installed by the program: answers whether a cutscene runs (null: never).
void Kovan_AudioStream_SetCutsceneQuery(bool (*isRunning)());

// What SBSN sets: the default ambience (an empty stream keeps the one before) and the
// level flags (bit 0: music silences the ambience); the regions in file order.
void Kovan_AudioStream_SetDefault(const std::string& stream, uint32_t streamHash, float volume,
                                  uint32_t category, uint32_t levelFlags);
void Kovan_AudioStream_AdoptRegions(std::vector<Kovan_AmbienceRegion>&& regions);

bool Kovan_ChunkLoader_SBSN(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_AudioStream_InstallLoaders();
