#pragma once
// The sky box draw: the procedural sky when the level asks for it, else a cube of six faces around the camera in the "Skybox" effect's
// technique 0, each face textured from the sky's names under its face-sharing flags (a
// shared face mirrored vertically), tinted by the sky colour and blended towards the fog.
// The frame's sky pass runs it behind everything, at the far end of the depth range. On
// the graphics stand-in the effect's own routines draw it. Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanSkyFaceToLoad = -2;

// The texture name slot a face takes and whether it is mirrored.
struct Kovan_SkyboxFaceSource {
  int32_t m_iName;
  bool m_bFlipVertical;
};
Kovan_SkyboxFaceSource Kovan_Skybox_FaceSource(int32_t face);

// The declaration and routines, with a device; the face slots marked to load.
void Kovan_Skybox_Init();
void Kovan_Skybox_Shutdown();
// Every face slot back to "to be loaded"; the next draw resolves the names again.
void Kovan_Skybox_ResetTextureSlots();
int32_t Kovan_Skybox_GetFaceSlot(int32_t face);

// The sky pass: nothing while "Render.Enable.Skybox" is off; faces resolved again after
// any change of the sky, then the box or the procedural sky drawn.
void Kovan_Sky_Render();
// What the last cube draw gave "SkyboxColour" and "FogBlendFactor" (also set on the
// effect), how many faces it drew, and whether the procedural sky was drawn.
struct Kovan_SkyboxDraw {
  float m_afColour[4];
  float m_fFogBlend;
  int32_t m_iFaces;
  bool m_bProcedural;
};
const Kovan_SkyboxDraw& Kovan_Skybox_GetLastDraw();
