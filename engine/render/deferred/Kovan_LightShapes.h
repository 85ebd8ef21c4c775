#pragma once
// The dynamic lights' debug shapes: each light as three circles of its radius (or, with
// cubes for lights, its box of the radius; a box-shaped light its own volume box), drawn
// once faint where hidden and once solid where seen, grey for a light faded out at the
// camera's distance and yellow otherwise. A projector's is its frustum's edges and the lines
// from its position to the near corners, the same way.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Light;
struct Kovan_Projector;

inline constexpr int32_t kKovanLightCircleLines = 16;
inline constexpr int32_t kKovanLightShapeLines = 3 * kKovanLightCircleLines;

struct Kovan_LightShapeLine {
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
};

// The colour of pass 0 (behind the scene) or pass 1 (in front of it).
uint32_t Kovan_LightShape_Colour(const Kovan_Light& light, const Kovan_Vector3& camera, int32_t pass);
// The circles about the light in the x-y, y-z and x-z planes, 16 lines each.
void Kovan_LightShape_Circles(const Kovan_Light& light, Kovan_LightShapeLine (&out)[kKovanLightShapeLines]);
// Both passes of one light, with the line deferral off so the lines meet each pass's depth states.
void Kovan_LightShape_Draw(const Kovan_Light& light, const Kovan_Vector3& camera, bool cubes);
// Every dynamic light, seen from the current camera.
void Kovan_LightShape_DrawAll(bool cubes);

// A projector's 16 lines in pass 0 or 1 and their colours: for each near corner i the line from
// the position to it (grey 0x66), then near corner i to far corner i, to near corner i + 1 and
// far corner i to far corner i + 1 (yellow, or grey 0x88 when the camera lies farther from the
// projector than its fade start + fade range); alphas 0x20 and 0xFF (faded 0x18 and 0x80).
inline constexpr int32_t kKovanProjectorShapeLines = 16;
struct Kovan_ProjectorShapeLine {
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
  uint32_t m_uColour;
};
void Kovan_LightShape_ProjectorLines(const Kovan_Projector& projector, const Kovan_Vector3& camera, int32_t pass,
                                     Kovan_ProjectorShapeLine (&out)[kKovanProjectorShapeLines]);
// Both passes of one projector, as Kovan_LightShape_Draw draws a light's.
void Kovan_LightShape_DrawProjector(const Kovan_Projector& projector, const Kovan_Vector3& camera);
