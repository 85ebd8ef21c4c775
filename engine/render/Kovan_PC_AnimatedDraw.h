#pragma once
// Drawing animated models on the device: the skinning shaders, one skin drawn with a
// bone palette, and an animated instance drawn at its distance's level of detail in
// every view of a mask. The animation layer describes the instance through
// Kovan_PC_AnimatedDraw (its level-of-detail chain, world matrix, palette, hide amounts
// and part visibility); the material response path is that layer's own.
//
// Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanSkeletonSlots = 3;

struct Kovan_PC_SkinLevel {
  uint32_t m_uModelId = 0;
  uint32_t m_uBoneCount = 0;
  const Kovan_PC_SkinLevel* m_pxNext = nullptr;  // coarser
  float m_fSwitchDistance = 0.0f;                // the next level's
  const float (*m_pafInverseBind)[4][4] = nullptr;  // one per bone; null: identity
};

struct Kovan_PC_AnimatedDraw {
  const Kovan_PC_SkinLevel* m_pxLevel = nullptr;  // the current record
  float m_afWorld[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const float (*m_pafPalette)[4][4] = nullptr;
  uint32_t m_uPaletteCount = 0;
  const float* m_pfHide = nullptr;           // per palette bone, may be null
  const uint8_t* m_puPartVisible = nullptr;  // by part visibility index; null shows all
  uint32_t m_uPartVisibleCount = 0;
  // The instance's skeleton slots (level-of-detail chains; null: empty), drawn together
  // by the slot entries.
  const Kovan_PC_SkinLevel* m_apxSlots[kKovanSkeletonSlots] = {};
  // The palette still holds model-space bones; the slot entries bring it to world space.
  bool m_bPaletteInModelSpace = false;
};

// A light's view that a skin draws its depth into: its position, orientation (a
// quaternion x, y, z, w), vertical field of view in radians and depth range.
struct Kovan_PC_ShadowView {
  float m_afPosition[3] = {};
  float m_afOrientation[4] = {0, 0, 0, 1};
  float m_fFieldOfView = 1.0f;
  float m_fNear = 0.1f;
  float m_fFar = 100.0f;
};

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
// Draws the level's skin into a shadow view: its depth, one pass, no materials.
void Kovan_PC_Skin_DrawShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                              const Kovan_PC_ShadowView& view);
void Kovan_PC_DrawAnimatedShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view);
// Every skeleton slot at its own level of detail in the views of the mask, with the
// palette brought to world space and through the current record's inverse bind matrices.
void Kovan_PC_DrawAnimatedSlots(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask);
// The current record's level into the shadow view; the palette is prepared as above when
// the current record is slot 0's chain.
void Kovan_PC_DrawAnimatedSlotsShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view);
