#pragma once
// The level's sky: the six face texture names of the sky box and two extra layers, its
// rotation, colour and face-sharing flags, the tint of sky objects, and the parameters of
// the procedural sky of two sun-and-haze layers. "SKYB" and "SKYS" chunks replace them;
// the skybox draws from them. Main thread only.

#include <cstdint>
#include <string>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr int32_t kKovanSkyNames = 8;
inline constexpr int32_t kKovanSkyBoxFaces = 6;

struct Kovan_SkyLayer {
  float m_afHazeColour[3] = {};
  bool m_bDisableHaze = false;
  bool m_bMirrorBelowHorizon = false;
  float m_afSunColour[3] = {};
  bool m_bDisableSun = false;
  float m_fHazeGradientPower = 0.0f;
  float m_fSunGradientPower = 0.0f;
  float m_afSunDirection[3] = {};
};

struct Kovan_SkyProcedural {
  float m_afSkyColour[3] = {};
  Kovan_SkyLayer m_axLayers[2];
};

struct Kovan_SkySettings {
  std::string m_axNames[kKovanSkyNames];  // 0..5 the faces, 6 and 7 extra layers
  bool m_bDirty = true;                    // the face textures must be resolved again
  float m_fRotation = 0.0f;                // about the vertical axis, radians
  float m_afColour[3] = {40.0f, 40.0f, 40.0f};       // red, green, blue in 0..255
  float m_afObjectTint[3] = {255.0f, 255.0f, 255.0f};
  bool m_bExtraLayers = true;
  bool m_bFace2UsesFace1 = false;  // mirrored vertically
  bool m_bFace4UsesFace3 = false;  // mirrored vertically
  bool m_bFace0UsesName5 = false;
  bool m_bProcedural = false;
  Kovan_SkyProcedural m_xProcedural;
};

const Kovan_SkySettings& Kovan_Sky_Get();
// The name whose texture the box face shows under the face-sharing flags (face 0 may take
// name 5, face 2 name 1 and face 4 name 3); empty for none or a face out of range.
const std::string& Kovan_Sky_FaceName(int32_t face);
// Every setter but the object tint's marks the faces dirty.
void Kovan_Sky_SetRotation(float radians);
void Kovan_Sky_SetColour(float red, float green, float blue);
void Kovan_Sky_SetObjectTint(float red, float green, float blue);
void Kovan_Sky_SetName(const std::string& name, int32_t slot);
void Kovan_Sky_SetDirty();
// Hands the dirty flag over (true once after every change).
bool Kovan_Sky_TakeDirty();

// The defaults, and the two loaders installed.
void Kovan_Sky_Init();
// Empties the names and the sky objects; colours, rotation, tint and flags stay.
void Kovan_Sky_Reset();
void Kovan_Sky_Shutdown();

// A "SKYB" or "SKYS" body of the version after its 28-byte header, whose colour words
// come first. Nothing changes unless the whole body reads. `procedural` says a "SKYS".
bool Kovan_Sky_Read(Kovan_Stream& stream, int32_t version, const float (&colour)[3], bool procedural);
bool Kovan_Skyb_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_Skys_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
