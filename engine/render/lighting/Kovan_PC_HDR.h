#pragma once
// The HDR step: the average luminance of a region of the scene measured by a chain of
// downsizes (quarter size, 64, 16, 4, 1 texels square), an adapted luminance that
// follows it over time (two 1 x 1 targets ping-ponged), and the scene tone-mapped into
// the bound render target with the effect "HDR" (passes 0 to 6, each a software
// routine). The quarter target holds half floats and the rest of the chain 32-bit floats,
// so a scene brighter than 1 is measured and adapted to as it is. docs/LIGHTING.md has the
// arithmetic.
//
// Main thread only.

#include <cstdint>

class IDirect3DBaseTexture9;
struct Kovan_PC_Effect;
struct Kovan_RenderToneMapping;

// The first twelve words of a camera's 17-word HDR block (Kovan_RenderToneMapping).
struct Kovan_HDRSettings {
  float m_fRegionLeft = -1.0f;  // from the screen centre in half screen heights
  float m_fRegionBottom = -1.0f;
  float m_fRegionRight = 1.0f;
  float m_fRegionTop = 1.0f;
  float m_fKeyValue = 0.18f;
  float m_fAdaptationRate = 1.0f;
  float m_fMinLuminance = 0.0f;
  float m_fMaxLuminance = 1.0f;
  float m_fWhitePoint = 1.0f;
  float m_fBlackPoint = 0.0f;
  float m_fFixedLuminance = 0.5f;
  uint32_t m_uDynamicExposure = 1;
};

// Renderer start-up (after the effects) and shutdown; nothing without a device.
void Kovan_PC_HDR_Init();
void Kovan_PC_HDR_Shutdown();
// The device's viewport (0, 0, width, height, depth 0..1) and the effect's
// "g_xViewportScale" (1/width, 1/height, 0, 0), kept together so that a pass always
// knows the size it draws at. Nothing for a zero size.
void Kovan_PC_HDR_SetQuadViewport(uint32_t width, uint32_t height, Kovan_PC_Effect* effect);
// The renderer's device callbacks (registered by Init): a loss keeps everything, a reset
// makes the next frame take the measured luminance as it is. Both report success.
bool Kovan_PC_HDR_OnDeviceLost();
bool Kovan_PC_HDR_OnDeviceReset();
// min(time step x rate, 1); 0 while the game is paused (time step 0).
float Kovan_PC_HDR_AdaptationFactor(float timeStep, float rate);
// The settings of a camera's block: its eleven floats, then dynamic exposure on while
// the twelfth word is not zero.
Kovan_HDRSettings Kovan_PC_HDR_SettingsOf(const Kovan_RenderToneMapping& block);
// One frame with the current camera's block: the scene texture (back-buffer sized)
// measured, adapted by the time step and tone-mapped into the back buffer, which the
// renderer selects again as render target 0 (the scene's depth stays bound, so the draws
// after it still test against the scene).
void Kovan_PC_HDR_Render(IDirect3DBaseTexture9* scene, float timeStep);

// The program's frame step, which the lighting links install as the effects pass's
// luminance adaptation: the scene set's colour tone-mapped by the frame clock's scaled step.
// Nothing unless the frame drew its scene into the scene set.
void Kovan_PC_HDR_RenderFrame();
// Whether the frame step is in the program's frame (the links say so). While it is and can
// draw (its targets made, the effect "HDR" loaded), the frame draws its scene into the scene
// set for it to bring back to the screen.
void Kovan_PC_HDR_SetInFrame(bool inFrame);
bool Kovan_PC_HDR_IsInFrame();
bool Kovan_PC_HDR_TonesTheFrame();

// What the last frame step measured and adapted to (the luminance chain's corner texels),
// with the count of tone-mapped frames since start-up.
struct Kovan_PC_HDRReport {
  uint32_t m_uFrames = 0;
  float m_fMeasured = 0.0f;
  float m_fAdapted = 0.0f;
};
const Kovan_PC_HDRReport& Kovan_PC_HDR_GetReport();
