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
// the camera's, the screen's, the projector's, the G-buffer's and the material record's values
// through its parameter set; the routine reads its position, colour, neutral colour and fade,
// the screen's and the camera's values and "g_xInvViewMatrix" and "g_xProjectionMatrix" (the
// camera's view space to the projected texture, which it samples through) from the pass. The
// effect holds no G-buffer texture after the draw, and samplers 1 and 3 read without sRGB.
// Nothing without the effect.
inline constexpr const char* kKovanProjectorDrawEffect = "ApplyProjectedTexture_MaterialResponse";

// A Kovan_ProjectorDeviceDraw.
void Kovan_ProjectorDraw_Draw(Kovan_Projector& projector, const Kovan_ProjectorMode& mode, float fade,
                              bool cameraInside);
