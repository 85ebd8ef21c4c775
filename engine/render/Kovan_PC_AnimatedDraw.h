#pragma once
// Drawing animated models on the device: the skinning shaders, one skin drawn with a
// bone palette, and an animated instance drawn at its distance's level of detail in
// every view of a mask. The animation layer describes the instance through
// Kovan_PC_AnimatedDraw (its level-of-detail chain, world matrix, palette, hide amounts
// and part visibility). Outside the translucent pass each part drawn in colour also writes
// the G-buffer (Kovan_PC_Hierarchy_DrawBone), so that the dynamic lights reach skins.
//
// Main thread only.

#include <cstdint>

struct Kovan_PC_SkinLevel {
  uint32_t m_uModelId = 0;
  uint32_t m_uBoneCount = 0;
  const Kovan_PC_SkinLevel* m_pxNext = nullptr;  // coarser
  float m_fSwitchDistance = 0.0f;                // the next level's
  const float (*m_pafInverseBind)[4][4] = nullptr;  // per bone; null: none applied
};

struct Kovan_PC_AnimatedDraw {
  const Kovan_PC_SkinLevel* m_pxLevel = nullptr;  // the current record
  float m_afWorld[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const float (*m_pafPalette)[4][4] = nullptr;
  uint32_t m_uPaletteCount = 0;
  const float* m_pfHide = nullptr;           // per palette bone, may be null
  const uint8_t* m_puPartVisible = nullptr;  // by part visibility index; null shows all
  uint32_t m_uPartVisibleCount = 0;
};

// A shadow view: the light's position, its turn (unit quaternion x, y, z, w), its field
// of view (radians, before the global scale) and its depth range.
struct Kovan_PC_ShadowView {
  float m_afPosition[3] = {0, 0, 0};
  float m_afRotation[4] = {0, 0, 0, 1};
  float m_fFieldOfView = 1.0f;
  float m_fNear = 0.1f;
  float m_fFar = 100.0f;
};
// The scale every shadow projection's field of view takes (1 by default).
void Kovan_PC_SetShadowFieldOfViewScale(float scale);
// world x translation(-position) x the turn (second column negated) x a left-handed
// perspective of aspect 1.
// The view part alone: translation(-position) x the turn (second column negated).
void Kovan_PC_ShadowViewMatrix(const Kovan_PC_ShadowView& view, float out[4][4]);
void Kovan_PC_ShadowViewProjection(const Kovan_PC_ShadowView& view, const float world[4][4], float out[4][4]);

// The skeleton slots of an instance as the slot paths draw them: each slot's level chain,
// the record the animation layer made current (whose inverse binds apply), the world
// matrix and the palette, prepared in place.
struct Kovan_PC_AnimatedSlots {
  static constexpr int kSlots = 3;
  const Kovan_PC_SkinLevel* m_apxChains[kSlots] = {};  // null: an empty slot
  const Kovan_PC_SkinLevel* m_pxCurrent = nullptr;
  float m_afWorld[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  float (*m_pafPalette)[4][4] = nullptr;
  uint32_t m_uPaletteCount = 0;
  bool m_bPaletteInModelSpace = false;
  const float* m_pfHide = nullptr;
  const uint8_t* m_puPartVisible = nullptr;
  uint32_t m_uPartVisibleCount = 0;
};
// A palette still in model space is moved by the world matrix (as many bones as the
// current record has) and marked so; then each bone takes the current record's inverse
// bind matrix: inverse bind x bone.
void Kovan_PC_PrepareSlotPalette(Kovan_PC_AnimatedSlots& slots);

// False when the skin of any level has a blended part: the object then sorts with the
// translucent items.
bool Kovan_PC_LodChain_IsOpaque(const Kovan_PC_SkinLevel* chain);
// An animated model has no single material: its sort keys use -1.
inline int32_t Kovan_PC_LodChain_GetMaterial(const Kovan_PC_SkinLevel*) { return -1; }

// Created by the renderer init, released by its shutdown (with every skin of the store).
bool Kovan_PC_Skin_CreateShaders();
void Kovan_PC_Skin_ReleaseShaders();
// Draws the level's skin into the current view; nothing without a skin, shaders or device.
void Kovan_PC_Skin_Draw(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                        bool translucentPass);
void Kovan_PC_DrawAnimated(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask);
// The level chosen by distance, drawn as depth into the shadow view.
void Kovan_PC_DrawAnimatedShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view);
// The palette prepared, then every slot with a chain at its own level of detail in the
// views of the mask.
void Kovan_PC_DrawAnimatedSlots(Kovan_PC_AnimatedSlots& slots, uint32_t viewMask);
// The current record's level chosen by distance, the palette prepared when that record is
// slot 0's chain, and that one level drawn into the shadow view.
void Kovan_PC_DrawAnimatedSlotsShadow(Kovan_PC_AnimatedSlots& slots, const Kovan_PC_ShadowView& view);
