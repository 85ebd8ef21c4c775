#pragma once
// The device side of the projector runs: the projector's frustum, drawn as a volume over the
// scene set's target 0, throws its texture (white without one) onto the scene points inside
// it, weighted by the cone weight and faded, and blended as its mode says; where the weight
// is 0 the pass writes the mode's neutral colour, which leaves the scene as it was. The
// arithmetic is in docs/LIGHTING.md, "Projector pass". Perspective projectors only: an
// orthographic one is drawn through its frustum's box with the perspective arithmetic.
//
// Main thread only.

struct Kovan_Projector;
struct Kovan_ProjectorMode;

// The effect projectors draw through: technique 0, pass 0 a projector's own shadow mask, then
// the projector in its mode's pass (1 a light, 2 coloured, 3 blended, 4 a second light), given
// "g_xInvViewMatrix" and "g_xProjectionMatrix" (the camera's view space to the projected texture,
// which the routine samples through); nothing without the effect.
inline constexpr const char* kKovanProjectorDrawEffect = "ApplyProjectedTexture_MaterialResponse";

// A Kovan_ProjectorDeviceDraw.
void Kovan_ProjectorDraw_Draw(Kovan_Projector& projector, const Kovan_ProjectorMode& mode, float fade,
                              bool cameraInside);
