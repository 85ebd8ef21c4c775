#pragma once
// The game's own file chunks, read by the one hook the dispatcher calls for tags it does
// not list: "alle" (the faction table), "suef" (the surface-effect tables), "krvn" (the
// AI waypoint data, kept as bytes for the waypoint manager), "wthr" (weather and fog)
// and "maps" (the map rooms). Each reads its own 16-byte header and body; a known tag of
// another version reads the header only. Every count is checked against the bytes the
// chunk still holds before it is read.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;
struct Kovan_ChunkHeader;

inline constexpr int32_t kBHMapRoomSlots = 10;
inline constexpr size_t kBHMapRoomNameLength = 30;

using BH_SurfaceEffectTable = std::map<std::pair<uint32_t, uint32_t>, uint32_t>;

struct BH_WeatherSettings {
  bool m_bWeatherOn = false;
  Kovan_Vector3 m_xVector;
  float m_afValues[6] = {0, 0, 0, 0, 0, 0};
  uint32_t m_auWords[4] = {0, 0, 0, 0};
  uint32_t m_auTextures[4] = {0, 0, 0, 0};  // name hashes of the four textures (0: unchanged)
  bool m_bSecondSwitch = false;
  uint32_t m_uVolumeCount = 0;
  std::vector<std::vector<uint32_t>> m_axVolumeWords;
  bool m_bFogOn = false;
  float m_fFogStart = 0.0f;
  float m_fFogEnd = 0.0f;
  float m_fFogA = 0.0f;
  float m_fFogB = 0.0f;
  float m_afFogColour[3] = {0, 0, 0};
};

struct BH_MapRoom {
  std::string m_sName;
  std::string m_sSecondText;
  int32_t m_iIndex = 0;
  uint32_t m_uValue = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};

struct BH_GameChunkState {
  int16_t m_aiAlliances[3] = {0, 0, 0};
  BH_SurfaceEffectTable m_xImpactEffects;
  BH_SurfaceEffectTable m_xContactEffects;
  std::vector<uint8_t> m_auWaypointData;
  BH_WeatherSettings m_xWeather;
  int32_t m_iRoomCount = 0;
  bool m_abRoomUsed[kBHMapRoomSlots] = {};
  BH_MapRoom m_axRooms[kBHMapRoomSlots];
};

// The stream stands at the chunk's start (its type already seen); false for another tag,
// leaving the stream as it was.
bool BH_Hooks_ReadGameChunk(Kovan_ChunkHeader& header, Kovan_Stream& stream);
// The weather settings as a "wthr" chunk that the reader above takes back (the textures
// left as the level has them); false when the stream fails.
bool BH_WeatherChunk_Write(Kovan_Stream& stream);
BH_GameChunkState& BH_GameChunks_State();
void BH_GameChunks_Reset();
// The effect of (surface type, key) in the impact table; 0 for none.
uint32_t BH_SurfaceEffects_Find(uint32_t surfaceType, uint32_t key);

// The hook in the dispatcher; Remove puts back the hook that was there before.
void BH_GameChunks_Install();
void BH_GameChunks_Remove();
