/*
 * Keeps the one live sky in g_xSky and fills it from sky chunks. A loader gathers the rest of the
 * chunk into memory and hands it to Kovan_Sky_Read, which parses into a copy in strict stream
 * order and assigns that copy to g_xSky as its last act. The setters write g_xSky directly.
 * Changes reach the renderer through the dirty flag, which Kovan_Sky_TakeDirty clears as it
 * reports it, so it serves a single consumer.
 */
#include "engine/fx/Kovan_Sky.h"

#include <bit>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_SkyObjects.h"

namespace {

// The first letter sits in the low byte: 0x53 is S, 0x4B K, 0x59 Y and 0x42 B.
constexpr uint32_t kSkyb = 0x42594B53u;  // "SKYB"
constexpr uint32_t kSkys = 0x53594B53u;  // "SKYS"
constexpr size_t kTextLimit = 512;

Kovan_SkySettings g_xSky;

// A version outside 2 to 13 lists no names; ReadNames then leaves them all empty and reports
// allEmpty as true.
int32_t NamesOfVersion(int32_t version) {
  if (version == 2) return 6;
  if (version == 3 || version == 4) return 7;
  if (version >= 5 && version <= 13) return 8;
  return 0;
}

// Old files list the faces 0, 1, 3, 2.
int32_t SlotOfName(int32_t version, int32_t name) {
  // 5 - name swaps the pair: name 2 goes to slot 3 and name 3 to slot 2.
  if (version <= 5 && (name == 2 || name == 3)) return 5 - name;
  return name;
}

// allEmpty judges the names as read, before ReadFlags may drop the extra layers, so a chunk whose
// single name is in slot 6 still counts as named.
bool ReadNames(Kovan_Stream& stream, int32_t version, Kovan_SkySettings& sky, bool* allEmpty) {
  // Older versions fill fewer slots: version 2 lists six names, and slots 6 and 7 must not keep
  // the current sky's layers.
  for (std::string& name : sky.m_axNames) name.clear();
  *allEmpty = true;
  char text[kTextLimit];
  for (int32_t i = 0; i < NamesOfVersion(version); ++i) {
    stream.ReadPaddedText(text, sizeof(text));
    if (stream.IsInError()) return false;
    sky.m_axNames[SlotOfName(version, i)] = text;
    *allEmpty = *allEmpty && text[0] == '\0';
  }
  return true;
}

void ReadFlags(Kovan_Stream& stream, int32_t version, Kovan_SkySettings& sky) {
  uint32_t flags = 0;
  if (version > 5) {
    stream.ReadUInt32(flags);
    // A word of 5 turns on the extra layers (1) and lets face 4 use face 3 (4).
    sky.m_bExtraLayers = (flags & 1u) != 0;
    sky.m_bFace2UsesFace1 = (flags & 2u) != 0;
    sky.m_bFace4UsesFace3 = (flags & 4u) != 0;
    sky.m_bFace0UsesName5 = (flags & 8u) != 0;
  } else if (version == 4 || version == 5) {
    stream.ReadUInt32(flags);
    sky.m_bExtraLayers = flags != 0;
  }
  if (sky.m_bExtraLayers) return;
  // These names had to be read to keep the stream in step; without the layers they are dropped
  // here.
  sky.m_axNames[6].clear();
  sky.m_axNames[7].clear();
}

// Records of an older sky-object list, read past.
bool SkipLegacyRecords(Kovan_Stream& stream, int32_t version) {
  if (version < 7 || version > 11) return true;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Records grow with the version: a version 11 record with a non-zero extra word takes 52 + 4 + 4
  // + 8 = 68 bytes, a version 7 record with a zero one 56.
  const uint64_t tail = (version > 8 ? 4 : 0) + (version > 10 ? 4 : 0);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t extra = 0;
    if (!Kovan_FX_SkipRecords(stream, 1, 12 + 36 + 4)) return false;
    stream.ReadUInt32(extra);
    // Tested for each record, so a count larger than the body ends the loop at the first failed
    // read.
    if (stream.IsInError() || !Kovan_FX_SkipRecords(stream, 1, (extra != 0 ? 4 : 0) + tail)) return false;
  }
  return true;
}

void ReadFloats(Kovan_Stream& stream, float* values, int count) {
  for (int i = 0; i < count; ++i) stream.ReadFloat(values[i]);
}

// The two layers are stored interleaved, field by field, so the reads must keep this order.
void ReadProcedural(Kovan_Stream& stream, Kovan_SkyProcedural& sky) {
  Kovan_SkyLayer& first = sky.m_axLayers[0];
  Kovan_SkyLayer& second = sky.m_axLayers[1];
  ReadFloats(stream, sky.m_afSkyColour, 3);
  ReadFloats(stream, first.m_afHazeColour, 3);
  ReadFloats(stream, second.m_afHazeColour, 3);
  uint32_t switches = 0;
  stream.ReadUInt32(switches);
  // One byte a switch, any non-zero value meaning on: 0x00010000 mirrors the first layer alone.
  first.m_bDisableHaze = (switches & 0xFFu) != 0;
  second.m_bDisableHaze = (switches & 0xFF00u) != 0;
  first.m_bMirrorBelowHorizon = (switches & 0xFF0000u) != 0;
  second.m_bMirrorBelowHorizon = (switches & 0xFF000000u) != 0;
  ReadFloats(stream, first.m_afSunColour, 3);
  ReadFloats(stream, second.m_afSunColour, 3);
  uint16_t suns = 0;
  stream.ReadUInt16(suns);
  first.m_bDisableSun = (suns & 0xFFu) != 0;
  second.m_bDisableSun = (suns & 0xFF00u) != 0;
  stream.ReadFloat(first.m_fHazeGradientPower).ReadFloat(second.m_fHazeGradientPower);
  stream.ReadFloat(first.m_fSunGradientPower).ReadFloat(second.m_fSunGradientPower);
  ReadFloats(stream, first.m_afSunDirection, 3);
  ReadFloats(stream, second.m_afSunDirection, 3);
  uint8_t ignored = 0;
  stream.ReadUInt8(ignored);
}

bool Refuse(const char* why) {
  Kovan_PFX_Log("sky chunk refused: %s", why);
  return false;
}

bool Load(const Kovan_ChunkHeader& header, int32_t fileIndex, bool procedural) {
  std::vector<uint8_t> body;
  Kovan_FX_ReadChunkRest(fileIndex, &body);
  Kovan_BufferStream stream(body.data(), body.size());
  // The header words hold float bit patterns, so they are reinterpreted, not converted: 0x42200000
  // becomes 40.0.
  const float colour[3] = {std::bit_cast<float>(header.Word(4)), std::bit_cast<float>(header.Word(5)),
                           std::bit_cast<float>(header.Word(6))};
  return Kovan_Sky_Read(stream, header.Version(), colour, procedural);
}

}  // namespace

const Kovan_SkySettings& Kovan_Sky_Get() { return g_xSky; }

const std::string& Kovan_Sky_FaceName(int32_t face) {
  static const std::string kNone;
  if (face < 0 || face >= kKovanSkyBoxFaces) return kNone;
  if (face == 0 && g_xSky.m_bFace0UsesName5) return g_xSky.m_axNames[5];
  if (face == 2 && g_xSky.m_bFace2UsesFace1) return g_xSky.m_axNames[1];
  if (face == 4 && g_xSky.m_bFace4UsesFace3) return g_xSky.m_axNames[3];
  return g_xSky.m_axNames[face];
}

void Kovan_Sky_SetRotation(float radians) {
  g_xSky.m_fRotation = radians;
  g_xSky.m_bDirty = true;
}

void Kovan_Sky_SetColour(float red, float green, float blue) {
  g_xSky.m_afColour[0] = red;
  g_xSky.m_afColour[1] = green;
  g_xSky.m_afColour[2] = blue;
  g_xSky.m_bDirty = true;
}

void Kovan_Sky_SetObjectTint(float red, float green, float blue) {
  g_xSky.m_afObjectTint[0] = red;
  g_xSky.m_afObjectTint[1] = green;
  g_xSky.m_afObjectTint[2] = blue;
}

void Kovan_Sky_SetName(const std::string& name, int32_t slot) {
  if (slot < 0 || slot >= kKovanSkyNames) return;
  g_xSky.m_axNames[slot] = name;
  g_xSky.m_bDirty = true;
}

void Kovan_Sky_SetDirty() { g_xSky.m_bDirty = true; }

bool Kovan_Sky_TakeDirty() {
  const bool dirty = g_xSky.m_bDirty;
  g_xSky.m_bDirty = false;
  return dirty;
}

void Kovan_Sky_Init() {
  g_xSky = {};
  Kovan_SkyObjects_Clear();
  Kovan_ChunkTypeTable_Install(kSkyb, Kovan_Skyb_Load);
  Kovan_ChunkTypeTable_Install(kSkys, Kovan_Skys_Load);
}

void Kovan_Sky_Reset() {
  for (std::string& name : g_xSky.m_axNames) name.clear();
  g_xSky.m_bDirty = true;
  Kovan_SkyObjects_Clear();
}

void Kovan_Sky_Shutdown() {
  Kovan_Sky_Reset();
  Kovan_ChunkTypeTable_Install(kSkyb, nullptr);
  Kovan_ChunkTypeTable_Install(kSkys, nullptr);
}

bool Kovan_Sky_Read(Kovan_Stream& stream, int32_t version, const float (&colour)[3], bool procedural) {
  // Fields that the body does not carry keep their current values through this copy.
  Kovan_SkySettings sky = g_xSky;
  sky.m_bDirty = true;
  for (int c = 0; c < 3; ++c) sky.m_afColour[c] = colour[c];
  sky.m_fRotation = 0.0f;
  bool allEmpty = true;
  // Version 1 takes nothing from the body: the colour comes from the header, and the rotation
  // stays at the zero set above.
  if (version == 1) {
    for (std::string& name : sky.m_axNames) name.clear();
  } else {
    stream.ReadFloat(sky.m_fRotation);
    if (!ReadNames(stream, version, sky, &allEmpty)) return Refuse("a face name runs past the chunk");
    ReadFlags(stream, version, sky);
    if (!SkipLegacyRecords(stream, version)) return Refuse("the old sky objects run past the chunk");
    if (version < 8) {
      for (float& channel : sky.m_afObjectTint) channel = 255.0f;
    } else {
      ReadFloats(stream, sky.m_afObjectTint, 3);
    }
    if (version > 9) stream.SkipString();
  }
  if (procedural) {
    if (version >= 13) ReadProcedural(stream, sky.m_xProcedural);
    // One name is enough to choose the box over the procedural sky.
    sky.m_bProcedural = version >= 13 && allEmpty;
  }
  // Catches short reads in ReadFlags, the tint, the skipped string and ReadProcedural, which
  // report no failure themselves.
  if (stream.IsInError()) return Refuse("the chunk ends early");
  g_xSky = sky;
  return true;
}

bool Kovan_Skyb_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) { return Load(header, fileIndex, false); }

bool Kovan_Skys_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) { return Load(header, fileIndex, true); }
