#pragma once
// The typed binders of an effect parameter set: each names one parameter and sends the
// value it points at on every apply. A static binder owns a copy of the values made
// when it is added (sent once, through the set's parameter block); a non-static one
// keeps the caller's pointer, so the caller refills the values in place between draws.
// Also the saved extra render targets of the full-screen passes.
//
// Main thread only.

#include <cstdint>

class Kovan_PC_EffectParameterSet;
class IDirect3DSurface9;
class IDirect3DBaseTexture9;

// Each adds nothing once the set is bound, and returns false then (or when a static
// copy cannot be had). Bools are one byte each; vectors and 4-float values 16 bytes;
// matrices 64 bytes; textures one pointer (a texture binder of several elements sends
// nothing).
bool Kovan_PC_Binder_AddBool(Kovan_PC_EffectParameterSet& set, const char* name, const bool* source,
                             uint32_t count, bool isStatic);
bool Kovan_PC_Binder_AddFloat(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                              uint32_t count, bool isStatic);
bool Kovan_PC_Binder_AddVector(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic);
bool Kovan_PC_Binder_AddFloat4(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic);
bool Kovan_PC_Binder_AddMatrix(Kovan_PC_EffectParameterSet& set, const char* name, const float* source,
                               uint32_t count, bool isStatic);
bool Kovan_PC_Binder_AddTexture(Kovan_PC_EffectParameterSet& set, const char* name,
                                IDirect3DBaseTexture9* const* source, uint32_t count, bool isStatic);

// Render targets 0 .. count - 1 of the device (count its simultaneous targets, at most
// 8), referenced; RestoreExtra puts back 1 .. count - 1 (target 0 is the caller's).
class Kovan_PC_SavedRenderTargets {
 public:
  static constexpr uint32_t kMaxTargets = 8;
  ~Kovan_PC_SavedRenderTargets() { Release(); }
  void Save();
  void RestoreExtra();
  void Release();
  uint32_t Count() const { return m_uCount; }

 private:
  uint32_t m_uCount = 0;
  IDirect3DSurface9* m_apxTargets[kMaxTargets] = {};
};
