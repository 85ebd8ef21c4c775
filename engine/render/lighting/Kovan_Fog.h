#pragma once
// Distance fog: a settings record (colour, near, far, density, factor and an optional
// density curve through a knee), the level's base fog (its "FOG " chunk) and the current
// fog that zones and effects move away from the base and back, and the global switch.
// Every change of the current fog through the Kovan_Fog_ setters rebuilds the fog
// texture (Kovan_PC_Fog).
//
// Main thread only.

#include <cstdint>
#include <memory>

class Kovan_Curve;
class Kovan_Stream;
struct Kovan_ChunkHeader;

inline constexpr uint32_t kKovanFogStreamVersion = 1;
inline constexpr uint32_t kKovanFogChunkEnabled = 0x1;
inline constexpr uint32_t kKovanFogChunkUseCurve = 0x2;
inline constexpr int32_t kKovanFogChunkBodyVersion = 1;

class Kovan_FogSettings {
 public:
  Kovan_FogSettings();
  ~Kovan_FogSettings();
  Kovan_FogSettings(const Kovan_FogSettings& other);
  Kovan_FogSettings& operator=(const Kovan_FogSettings& other);

  void SetColour(float red, float green, float blue);
  void SetNear(float distance);
  void SetFar(float distance);
  void RecomputeInverse();
  void SetDensity(float density) { m_fDensity = density; }
  void SetFactor(float factor);
  // On builds the curve (a 0..density ramp with the knee key); off frees it.
  void SetUseCurve(bool on);
  void SetCurveKnee(float position, float value);
  void FreeCurve();
  // Colour moves by the weight unclamped; the distances, density and factor blend
  // within 0..1 of the weight; the curve and knees stay.
  void BlendFrom(const Kovan_FogSettings& target, float weight);
  float Evaluate(float distance) const;

  bool Write(Kovan_Stream& stream) const;
  // False (the record unchanged) for a version above 1 or a short stream.
  bool Read(Kovan_Stream& stream);

  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  uint32_t m_uPackedColour = 0;
  float m_fNear = 25.0f;
  float m_fFar = 250.0f;
  float m_fDensity = 1.0f;
  float m_fInverseRange = 1.0f / 225.0f;
  float m_fFactor = 1.0f;
  bool m_bUseCurve = false;
  float m_fKneePosition = 0.5f;
  float m_fKneeValue = 0.5f;
  const Kovan_Curve* GetCurve() const { return m_pxCurve.get(); }

 private:
  void BuildCurve();
  std::unique_ptr<Kovan_Curve> m_pxCurve;
};

Kovan_FogSettings& Kovan_Fog_GetCurrent();
Kovan_FogSettings& Kovan_Fog_GetBase();
bool Kovan_Fog_IsEnabled();

void Kovan_Fog_SetEnabled(bool enabled);
void Kovan_Fog_SetUseCurve(bool on);
void Kovan_Fog_SetDensity(float density);
void Kovan_Fog_SetFactor(float factor);
void Kovan_Fog_SetColour(float red, float green, float blue);
void Kovan_Fog_SetNear(float distance);
void Kovan_Fog_SetFar(float distance);
void Kovan_Fog_SetBaseColourFromVector(const float rgb[3]);
void Kovan_Fog_SetBaseNear(float distance);
void Kovan_Fog_SetBaseFar(float distance);
void Kovan_Fog_SetBaseDensity(float density);
void Kovan_Fog_SetBaseFactor(float factor);
void Kovan_Fog_SetBaseCurveKnee(float position, float value);
void Kovan_Fog_SetCurrent(const Kovan_FogSettings& settings);
// Frees both curves without rebuilding the texture.
void Kovan_Fog_FreeCurves();
// Late init and shutdown: the "FOG " loader (shutdown also frees the curves).
void Kovan_Fog_Init();
void Kovan_Fog_Shutdown();

// 0 while fog is disabled, else the current fog's amount at the distance.
float Kovan_Fog_Amount(float distance);
bool Kovan_Fog_IsActive();

bool Kovan_ChunkLoader_FOG(const Kovan_ChunkHeader& header, int32_t fileIndex);
