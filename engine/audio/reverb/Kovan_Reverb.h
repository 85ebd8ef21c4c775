#pragma once
// Reverb presets and the listener reverb: one preset at a time reverberates the world,
// the one the listener's audio zone names. A change never jumps: the listener reverb
// fades between two slots over 2 s of real time, blending millibel values in log space.
// The presets come from RVBP chunks into the "AudioReverb" store; MRVB keeps one value
// per environment module of the level.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

#include "platform/audio/Kovan_XAudio2.h"

struct Kovan_ChunkHeader;

// The I3DL2 listener properties without the wet/dry mix; the defaults are silence.
struct Kovan_ReverbPreset {
  int32_t m_iRoom = -10000;
  int32_t m_iRoomHf = 0;
  float m_fRoomRolloff = 0.0f;
  float m_fDecayTime = 1.0f;
  float m_fDecayHfRatio = 0.5f;
  int32_t m_iReflections = -10000;
  float m_fReflectionsDelay = 0.02f;
  int32_t m_iReverb = -10000;
  float m_fReverbDelay = 0.04f;
  float m_fDiffusion = 100.0f;
  float m_fDensity = 100.0f;
  float m_fHfReference = 5000.0f;

  bool operator==(const Kovan_ReverbPreset&) const = default;
};

// The entry for the name (existed = true, now also held by the current group), or a new
// one with the defaults; null when it cannot be registered.
Kovan_ReverbPreset* Kovan_ReverbPreset_Create(const char* name, bool* existed);
Kovan_ReverbPreset* Kovan_ReverbPreset_Find(uint32_t nameHash);

// Fades the listener reverb to the preset at the mix level; 0 or an unknown hash is the
// default preset at level 0.
void Kovan_Audio_SetReverb(uint32_t presetHash, float mixLevel);
void Kovan_Audio_GetReverb(Kovan_ReverbPreset* preset, float* mixLevel);
// The per-frame step of a running fade (real time).
void Kovan_Audio_UpdateReverbFade();
// The current output on both reverb effects and their submixes' volumes.
void Kovan_Reverb_ApplyToBackend();
// Back to the default preset in both slots, no fade (program start and tests).
void Kovan_Reverb_ResetListener();

// The millibel blend of two values at x in 0..1.
int32_t Kovan_Reverb_BlendMillibels(int32_t first, int32_t second, float x);
Kovan_ReverbPreset Kovan_Reverb_Blend(const Kovan_ReverbPreset& first, const Kovan_ReverbPreset& second,
                                      float x);
// The reverb's native parameters for the preset at a wet/dry mix of 100.
Kovan_XAudio2ReverbParameters Kovan_Reverb_ToNative(const Kovan_ReverbPreset& preset);

// One value per environment module of the level (-1 = none).
void Kovan_AudioModuleTable_Resize(int32_t count);
void Kovan_AudioModuleTable_Set(int32_t index, int32_t value);
int32_t Kovan_AudioModuleTable_Get(int32_t index);
int32_t Kovan_AudioModuleTable_GetDefault();
void Kovan_AudioModuleTable_SetDefault(int32_t value);
void Kovan_AudioModuleTable_Free();
// The level's environment modules, which live above the audio: how many there are and
// the one holding a point (-1 for none). Installed by the program; null removes them.
struct Kovan_AudioModuleFinder {
  int32_t (*count)() = nullptr;
  int32_t (*find)(const Kovan_Vector3& point) = nullptr;
};
void Kovan_AudioModuleTable_SetFinder(const Kovan_AudioModuleFinder& finder);
bool Kovan_AudioModuleTable_HasFinder();
// The value of the module holding the point; the default value when the table is empty,
// holds another count than the level's modules, the point is in no module or its module
// has no value (-1), or no finder is installed.
int32_t Kovan_AudioModuleTable_Lookup(const Kovan_Vector3& point);

bool Kovan_ChunkLoader_RVBP(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_MRVB(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_Reverb_InstallLoaders();
