#pragma once
// The render-state cache: one global record shadowing the fixed-function states the
// engine changes most, with one setter per state mapping an engine value to device
// states. Setters always write the device; callers compare with the cached field first
// (for textures: when the wanted slot differs or the cached one is -2).

#include <cstdint>

constexpr int32_t Kovan_PC_TextureDefault = -1;  // the white default texture is bound
constexpr int32_t Kovan_PC_TextureStale = -2;    // something outside the cache bound one
constexpr int32_t Kovan_PC_CombineShaders = 22;  // shaders or an effect drive the stages
constexpr int32_t Kovan_PC_StageCount = 16;
// Cull modes: which faces, as wound on screen, are not drawn.
constexpr int32_t Kovan_PC_CullNone = 0;
constexpr int32_t Kovan_PC_CullClockwise = 1;
constexpr int32_t Kovan_PC_CullCounterClockwise = 2;

struct Kovan_PC_RenderStates {
  int32_t m_aiTextureSlot[Kovan_PC_StageCount] = {};
  bool m_bWireframe = false;
  bool m_bDither = false;
  bool m_bDepthTest = false;
  int32_t m_iDepthFunc = 0;
  bool m_bDepthWrite = false;
  bool m_bAlphaBlend = false;
  int32_t m_iBlendPreset = 0;
  int32_t m_iCombinePreset = 0;
  bool m_bAlphaTest = false;
  bool m_bLighting = false;
  int32_t m_iCullMode = 0;
  int32_t m_iAlphaReference = 0;
  bool m_bStencilTest = false;

  void SetTexture(int32_t stage, int32_t slot);
  void SetWireframe(bool on);
  void SetDither(bool on);
  void SetDepthTest(bool on);
  void SetStencilTest(bool on);
  void SetDepthFunc(int32_t function);
  void SetDepthWrite(bool on);
  void SetAlphaBlend(bool on);
  void SetBlendMode(int32_t preset);
  void SetTextureCombine(int32_t preset);
  void SetAlphaTest(bool on);
  // Alpha testing and its reference together, the device written only when either differs
  // from the cache.
  void SetAlphaTestRef(bool on, int32_t reference);
  // Binds the slot to the stage unless the cache has it bound already; Kovan_PC_TextureStale
  // only forgets the cached slot (the next request binds whatever it names).
  void SetTextureCached(int32_t stage, int32_t slot);
  void SetLighting(bool on);
  void SetCullMode(int32_t mode);
  // The defaults, applied through the setters.
  void Reset();
};

Kovan_PC_RenderStates& Kovan_PC_GetRenderStates();

// The cache convention as helpers: call the setter only when the value differs.
void Kovan_PC_RequestTexture(int32_t stage, int32_t slot);
void Kovan_PC_RequestBlendMode(int32_t preset);
void Kovan_PC_RequestTextureCombine(int32_t preset);
void Kovan_PC_RequestDepthFunc(int32_t function);
void Kovan_PC_RequestDepthWrite(bool on);
void Kovan_PC_RequestCullMode(int32_t mode);
void Kovan_PC_RequestWireframe(bool on);
// Binds the default texture to all 16 stages through the cache.
void Kovan_PC_BindDefaultTextures();
// Marks every stage's texture stale (an effect or a batch bound textures itself).
void Kovan_PC_MarkTexturesStale();
