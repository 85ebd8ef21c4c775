#pragma once
// The device side of the light runs: each point light, spot and directional light lights the
// pixels its volume reaches, found from the scene set's depth texture, by the surface the
// objects left in the G-buffer there (albedo, normal, specular mask), added (blend one / one)
// over the current target 0, the scene's colour, in the current viewport (the camera's view).
// A pixel no object wrote the G-buffer for takes no light. The pass is limited to the light's
// rectangle on the screen, a directional light's to the viewport.
// The arithmetic is in docs/LIGHTING.md, "Light pass".
//
// Main thread only.

#include <cstdint>

struct Kovan_Light;
struct Kovan_PhotonVolume;
struct Kovan_PhotonConstants;

// Pixel registers of the light routine beside the scene point's (Kovan_ScenePoint.h), which its
// pass loads from the effect's values: the light's position and inverse radius
// ("g_xLightPosScale"), colour ("g_xLightColour"), falloff with the cone's offset and scale in z
// and w ("g_xFalloff"), direction towards the light ("g_xLightDirection"), and (1 for a cone
// ("g_bUseAngularRange"), 1 for a directional light, 0, 0).
inline constexpr unsigned kKovanPhotonDrawPositionRegister = 4;
inline constexpr unsigned kKovanPhotonDrawColourRegister = 5;
inline constexpr unsigned kKovanPhotonDrawFalloffRegister = 6;
inline constexpr unsigned kKovanPhotonDrawDirectionRegister = 7;
inline constexpr unsigned kKovanPhotonDrawConeRegister = 8;
// A projected cube's switches and blend distance, each in its register's x ("g_bUseProjCube",
// "g_bUseDualProjCube", "g_fProjCubeLerpDist"), and the light's orientation rows
// ("g_xLightOrientation"), which turn a direction from the light into the cube's axes.
inline constexpr unsigned kKovanPhotonDrawCubeRegister = 11;
inline constexpr unsigned kKovanPhotonDrawDualCubeRegister = 12;
inline constexpr unsigned kKovanPhotonDrawCubeBlendRegister = 13;
inline constexpr unsigned kKovanPhotonDrawOrientationRegister = 14;
// The screen's and the camera's values the routines rebuild each pixel's view-space point from
// (Kovan_ScenePoint_ViewAt): 2 / the viewport's width and height ("g_xTwoOverScreen") and the
// tangents of the camera's half fields of view ("g_xCameraTanHalfFOV").
inline constexpr unsigned kKovanPhotonDrawScreenRegister = 18;
inline constexpr unsigned kKovanPhotonDrawTangentRegister = 19;
// The camera's world matrix rows 0-2 (view to world) and its position (row 3): "g_xInvViewMatrix".
inline constexpr unsigned kKovanPhotonDrawCameraRegister = 36;
inline constexpr unsigned kKovanPhotonDrawEyeRegister = kKovanPhotonDrawCameraRegister + 3;
// The G-buffer's samplers.
inline constexpr uint32_t kKovanPhotonDrawNormalDepthStage = 5;
inline constexpr uint32_t kKovanPhotonDrawAlbedoStage = 6;
// The light's projected cube and its blurred form.
inline constexpr uint32_t kKovanPhotonDrawCubeStage = 7;
inline constexpr uint32_t kKovanPhotonDrawBlurredCubeStage = 8;
inline constexpr float kKovanPhotonDrawShininess = 16.0f;
// The effect the lights draw through: technique 0, pass 0 a light's own shadow mask, then the
// light in its pass (Kovan_PhotonPass_PassNumber: 1 plain, 2 a cone or a projected cube, 3
// directional), given the camera's, the screen's, the G-buffer's and the light's values through
// its parameter set; without the effect no light is drawn.
inline constexpr const char* kKovanPhotonDrawEffect = "ApplyDeferredPhoton_MaterialResponse";

// A Kovan_PhotonDrawFunction. A light with a projected cube is coloured by the cube's texel in
// the direction from the light to each pixel's point (in the light's axes), blended towards
// its blurred cube's over the blend distance. A directional light (pass 3) lights the whole viewport; a light
// with a shadow of its own clears its mask (target 0's alpha) over the pixels it draws, has the
// shadows of its casters this frame kept in it (their maps, and a point light's cube drawn for it
// just before; Kovan_ShadowApply_ForSource) and is added weighed by the inverse destination
// alpha.
void Kovan_PhotonDraw_Light(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                            const Kovan_PhotonConstants& constants, int32_t pass, bool ownShadow);

// Closes a light run (one with the effect and the G-buffer): the scene's depth tests and culling
// (Kovan_LightVolumes_RestoreSceneTests), depth writes on and no blending.
void Kovan_PhotonDraw_EndRun();

// Registers the light routines (the quad's "ps_deferred_light" and the volume's
// "ps_deferred_light_volume") with their card counterparts beside them; the card has no
// projected cubes, so a light with one is drawn by the software device.
void Kovan_PhotonDraw_RegisterRoutines();
