#pragma once
// Drawing animated models on the device: the skinning shaders, one skin drawn with a
// bone palette, and an animated instance drawn at its distance's level of detail in
// every view of a mask. The animation layer describes the instance through
// Kovan_PC_AnimatedDraw (its level-of-detail chain, world matrix, palette, hide amounts
// and part visibility); the material response path is that layer's own.
//
// Main thread only.

#include <cstdint>

struct Kovan_PC_SkinLevel {
  uint32_t m_uModelId = 0;
  uint32_t m_uBoneCount = 0;
  const Kovan_PC_SkinLevel* m_pxNext = nullptr;  // coarser
  float m_fSwitchDistance = 0.0f;                // the next level's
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

// Created by the renderer init, released by its shutdown (with every skin of the store).
bool Kovan_PC_Skin_CreateShaders();
void Kovan_PC_Skin_ReleaseShaders();
// Draws the level's skin into the current view; nothing without a skin, shaders or device.
void Kovan_PC_Skin_Draw(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                        bool translucentPass);
void Kovan_PC_DrawAnimated(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask);
