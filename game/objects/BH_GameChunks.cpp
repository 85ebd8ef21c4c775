/*
 * Reads the game's own chunks into one shared state and writes the weather part of it back. The
 * installed hook compares a chunk's tag with the rows of kChunks, reads the full header and calls
 * the row's reader; tags without a row go on to the hook that was there before. Other code gets
 * the results through BH_GameChunks_State and BH_SurfaceEffects_Find. A read adds to the effect
 * tables and room slots instead of replacing them, and BH_GameChunks_Reset empties everything.
 */
#include "game/objects/BH_GameChunks.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "game/objects/BH_StreamLimits.h"
#include "game/objects/BH_WorldEnvironment.h"

namespace {

constexpr size_t kHeaderBytes = 16;

BH_GameChunkState g_xState;
// The shapes of the weather volumes, kept beside the settings. m_uVolumeCount and m_axVolumeWords
// in g_xState.m_xWeather speak of these same volumes in the same order, so the two must change
// together.
Kovan_VolumeShapeList g_xWeatherVolumes;
Kovan_Resource_ChunkHook g_pfnPrevious = nullptr;
bool g_bInstalled = false;

bool CountFits(Kovan_Stream& stream, int32_t count, int64_t bytesEach, const char* what) {
  if (BH_Stream_HasRoomFor(stream, count, bytesEach)) return true;
  Kovan_Console_PrintfA("Game chunk \"%s\": a count of %d does not fit the chunk\n", what, count);
  return false;
}

void ReadAlliances(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadInt32(count);
  if (!CountFits(stream, count, 4, "alle")) return;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    stream.ReadInt32(value);
    // Entries past the third are still read, so the stream moves over the whole list, but they are
    // not kept. The low 16 bits are taken as signed: 0x0000FFFF becomes -1.
    if (i < 3) g_xState.m_aiAlliances[i] = static_cast<int16_t>(value & 0xFFFF);
  }
}

void ReadEffectTable(Kovan_Stream& stream, BH_SurfaceEffectTable& table) {
  int32_t count = 0;
  stream.ReadInt32(count);
  if (!CountFits(stream, count, 12, "suef")) return;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t surface = 0, key = 0, effect = 0;
    stream.ReadUInt32(surface).ReadUInt32(key).ReadUInt32(effect);
    // A pair that comes up again overwrites the earlier effect, within one chunk and across
    // chunks.
    table[{surface, key}] = effect;
  }
}

void ReadWaypoints(Kovan_Stream& stream) {
  // This chunk has no count: whatever it still holds is the data. An empty body leaves the earlier
  // bytes in place.
  const int64_t left = BH_Stream_BytesLeft(stream);
  if (left <= 0) return;
  g_xState.m_auWaypointData.resize(static_cast<size_t>(left));
  stream.Read(static_cast<size_t>(left), g_xState.m_auWaypointData.data());
}

// An empty text read holds no characters at all.
const char* TextOf(const Kovan_String& text) { return text.Text() != nullptr ? text.Text() : ""; }

uint32_t ReadTextureHash(Kovan_Stream& stream) {
  Kovan_String name;
  stream.ReadString(name);
  // 0 is the mark for "no name", which the weather reader takes as leaving the texture alone.
  return TextOf(name)[0] == '\0' ? 0 : Kovan_Hash_NameNoExtension(TextOf(name));
}

void ReadVolumeWords(Kovan_Stream& stream, BH_WeatherSettings& weather) {
  weather.m_axVolumeWords.clear();
  for (uint32_t volume = 0; volume < weather.m_uVolumeCount; ++volume) {
    int32_t count = 0;
    stream.ReadInt32(count);
    // Stopping here leaves fewer word lists than volumes; BH_WeatherChunk_Write allows for that.
    if (!CountFits(stream, count, 4, "wthr")) return;
    std::vector<uint32_t> words(static_cast<size_t>(count));
    for (uint32_t& word : words) stream.ReadUInt32(word);
    weather.m_axVolumeWords.push_back(std::move(words));
  }
}

}  // namespace

// The settings change only when the whole record was read.
void BH_WeatherChunk_Read(Kovan_Stream& stream) {
  // Starting from a copy of the current settings is what lets an empty texture name keep the hash
  // already held.
  BH_WeatherSettings w = g_xState.m_xWeather;
  float* v = w.m_afValues;
  stream.ReadBool(w.m_bWeatherOn).ReadVector3(w.m_xVector).ReadFloat(v[0]).ReadUInt32(w.m_auWords[0]);
  stream.ReadFloat(v[1]).ReadFloat(v[2]).ReadUInt32(w.m_auWords[1]).ReadFloat(v[3]).ReadFloat(v[4]);
  for (uint32_t& texture : w.m_auTextures) {
    const uint32_t hash = ReadTextureHash(stream);
    if (hash != 0) texture = hash;
  }
  stream.ReadUInt32(w.m_auWords[2]).ReadUInt32(w.m_auWords[3]).ReadFloat(v[5]).ReadBool(w.m_bSecondSwitch);
  g_xWeatherVolumes.Clear();
  g_xWeatherVolumes.Read(stream, BH_Stream_BytesLeft(stream), 0);
  // ReadVolumeWords loops by this count, so the shapes have to be read before the words.
  w.m_uVolumeCount = g_xWeatherVolumes.GetCount();
  ReadVolumeWords(stream, w);
  uint32_t colour = 0;
  stream.ReadBool(w.m_bFogOn).ReadFloat(w.m_fFogStart).ReadFloat(w.m_fFogEnd).ReadFloat(w.m_fFogA);
  stream.ReadFloat(w.m_fFogB).ReadUInt32(colour);
  w.m_fFogB = w.m_fFogB < 0.0f ? 0.0f : (w.m_fFogB > 1.0f ? 1.0f : w.m_fFogB);
  for (int32_t channel = 0; channel < 3; ++channel) {
    // Channel 0 sits in bits 16 to 23, channel 2 in the lowest byte: 0xFF8000 gives 1.0, about
    // 0.502 and 0.0.
    w.m_afFogColour[channel] = static_cast<float>((colour >> (16 - 8 * channel)) & 0xFF) / 255.0f;
  }
  if (stream.IsInError()) {
    Kovan_Console_PrintfA("Game chunk \"wthr\": the record is cut; the weather is left as it was\n");
    return;
  }
  g_xState.m_xWeather = std::move(w);
  // The stored settings are passed on, since w has been moved from by now.
  BH_WorldEnvironment_TakeLevelWeather(g_xState.m_xWeather, g_xWeatherVolumes);
}

// The record the reader takes, from the settings it keeps. The four texture names go as
// empty texts, which the reader takes as "unchanged": the textures are the level file's,
// and a snapshot is only read back into its own level.
bool BH_WeatherChunk_Write(Kovan_Stream& stream) {
  // The environment gets the settings by pointer before the record is begun, so what it stores
  // there is what gets written.
  BH_WorldEnvironment_StoreLevelWeather(&g_xState.m_xWeather);
  const BH_WeatherSettings& w = g_xState.m_xWeather;
  const float* v = w.m_afValues;
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("wthr"), 0, 0)) return false;
  stream.WriteBool(w.m_bWeatherOn).WriteVector3(w.m_xVector).WriteFloat(v[0]).WriteUInt32(w.m_auWords[0]);
  stream.WriteFloat(v[1]).WriteFloat(v[2]).WriteUInt32(w.m_auWords[1]).WriteFloat(v[3]).WriteFloat(v[4]);
  for (size_t texture = 0; texture < std::size(w.m_auTextures); ++texture) stream.WritePaddedText("");
  stream.WriteUInt32(w.m_auWords[2]).WriteUInt32(w.m_auWords[3]).WriteFloat(v[5]).WriteBool(w.m_bSecondSwitch);
  g_xWeatherVolumes.Write(stream);
  for (uint32_t volume = 0; volume < w.m_uVolumeCount; ++volume) {
    const std::vector<uint32_t> none;
    // A volume without a word list is written with a count of 0, because the reader expects one
    // count for each volume.
    const std::vector<uint32_t>& words = volume < w.m_axVolumeWords.size() ? w.m_axVolumeWords[volume] : none;
    stream.WriteInt32(static_cast<int32_t>(words.size()));
    for (uint32_t word : words) stream.WriteUInt32(word);
  }
  uint32_t colour = 0;
  for (int32_t channel = 0; channel < 3; ++channel) {
    // Rounding undoes the reader's division by 255 exactly: byte 128 is held as about 0.50196 and
    // comes back as 128, where cutting off the fraction could give 127.
    const auto byte = static_cast<uint32_t>(std::lround(w.m_afFogColour[channel] * 255.0f)) & 0xFF;
    colour |= byte << (16 - 8 * channel);
  }
  stream.WriteBool(w.m_bFogOn).WriteFloat(w.m_fFogStart).WriteFloat(w.m_fFogEnd).WriteFloat(w.m_fFogA);
  stream.WriteFloat(w.m_fFogB).WriteUInt32(colour);
  return !stream.IsInError() && stream.EndChunkWrite();
}

namespace {

void ReadRooms(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadInt32(count);
  // Each room holds at least its place, two one-word texts and two words.
  constexpr int64_t kSmallestRoom = 12 + 36 + 4 + 4 + 8;
  // The smallest room is 64 bytes, so a count of 10 needs 640 bytes left in the chunk.
  if (!CountFits(stream, count, kSmallestRoom, "maps")) return;
  // This is the chunk's own count, with rooms dropped below included; m_abRoomUsed tells which
  // slots are filled.
  g_xState.m_iRoomCount = count;
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) {
    BH_MapRoom room;
    Kovan_String name, second;
    stream.ReadVector3(room.m_xPosition).ReadMatrix33(room.m_xOrientation).ReadString(name).ReadString(second);
    stream.ReadInt32(room.m_iIndex).ReadUInt32(room.m_uValue);
    // The index is checked only after the whole room was read, so that skipping a room leaves the
    // stream at the next one. The check also guards the two slot arrays: index 10 would be past
    // their end.
    if (room.m_iIndex < 0 || room.m_iIndex >= kBHMapRoomSlots) {
      Kovan_Console_PrintfA("Game chunk \"maps\": room %d is outside 0..9; dropped\n", room.m_iIndex);
      continue;
    }
    room.m_sName = std::string(TextOf(name)).substr(0, kBHMapRoomNameLength);
    room.m_sSecondText = TextOf(second);
    // A second room with the same index replaces the first.
    g_xState.m_axRooms[room.m_iIndex] = room;
    g_xState.m_abRoomUsed[room.m_iIndex] = true;
  }
}

// One row of the tag table. The reader is called with the 16-byte header already consumed, so it
// starts at the chunk's body.
struct GameChunk {
  uint32_t m_uTag;
  int32_t m_iVersion;  // -1: any
  void (*m_pfnRead)(Kovan_Stream& stream, int32_t version);
};

const GameChunk kChunks[] = {
    {Kovan_MakeChunkType("alle"), 1, [](Kovan_Stream& s, int32_t) { ReadAlliances(s); }},
    {Kovan_MakeChunkType("suef"), -1,
     [](Kovan_Stream& s, int32_t version) {
       // The row takes any version because two are valid: version 2 holds the impact table alone,
       // version 3 has the contact table after it. Another version leaves the body unread.
       if (version != 2 && version != 3) return;
       ReadEffectTable(s, g_xState.m_xImpactEffects);
       if (version == 3) ReadEffectTable(s, g_xState.m_xContactEffects);
     }},
    {Kovan_MakeChunkType("krvn"), 2, [](Kovan_Stream& s, int32_t) { ReadWaypoints(s); }},
    {Kovan_MakeChunkType("wthr"), -1, [](Kovan_Stream& s, int32_t) { BH_WeatherChunk_Read(s); }},
    {Kovan_MakeChunkType("maps"), 1, [](Kovan_Stream& s, int32_t) { ReadRooms(s); }},
};

bool ReadGameChunkAndChain(Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  if (BH_Hooks_ReadGameChunk(header, stream)) return true;
  return g_pfnPrevious != nullptr && g_pfnPrevious(header, stream);
}

}  // namespace

bool BH_Hooks_ReadGameChunk(Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  for (const GameChunk& chunk : kChunks) {
    if (header.Type() != chunk.m_uTag) continue;
    // The version may be taken only after this read, which fills the header's words. A header that
    // cannot be read still counts as handled, and no reader runs.
    if (!stream.ReadChunkHeader(header.m_auWords, kHeaderBytes)) return true;
    const int32_t version = header.Version();
    if (chunk.m_iVersion < 0 || chunk.m_iVersion == version) chunk.m_pfnRead(stream, version);
    // A known tag answers true even when its version does not match, so the previous hook is not
    // offered it.
    return true;
  }
  return false;
}

BH_GameChunkState& BH_GameChunks_State() { return g_xState; }

void BH_GameChunks_Reset() {
  g_xState = BH_GameChunkState{};
  g_xWeatherVolumes.Clear();
}

uint32_t BH_SurfaceEffects_Find(uint32_t surfaceType, uint32_t key) {
  // Only the impact table is searched. An entry whose stored effect is 0 looks the same to the
  // caller as no entry.
  const auto found = g_xState.m_xImpactEffects.find({surfaceType, key});
  return found == g_xState.m_xImpactEffects.end() ? 0 : found->second;
}

void BH_GameChunks_Install() {
  // A second install would save this hook as its own predecessor, and an unknown tag would then
  // make ReadGameChunkAndChain call itself without end.
  if (g_bInstalled) return;
  g_pfnPrevious = Kovan_Resource_GetChunkHook();
  Kovan_Resource_SetChunkHook(ReadGameChunkAndChain);
  g_bInstalled = true;
}

void BH_GameChunks_Remove() {
  if (!g_bInstalled) return;
  // A hook set by other code after the install is replaced as well, so hooks have to be removed in
  // the reverse order of their installs.
  Kovan_Resource_SetChunkHook(g_pfnPrevious);
  g_pfnPrevious = nullptr;
  g_bInstalled = false;
}
