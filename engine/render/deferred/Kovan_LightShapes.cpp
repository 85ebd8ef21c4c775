/*
 * Draws wireframe shapes for lights and projectors as debug lines. Kovan_LightShape_DrawAll walks
 * the dynamic lights with the current camera's position, and Kovan_LightShape_Draw sends each
 * through DrawBothPasses, which calls back once for the hidden part and once for the seen part.
 * DrawShape then picks volume box, cube or circles. The geometry and colour functions only compute
 * values and draw nothing; projectors go through the same two passes with lines of their own.
 */
#include "engine/render/deferred/Kovan_LightShapes.h"

#include <cmath>

#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

constexpr float kCircleStep = 0.3926991f;  // pi / 8
// Indexed by pass; the top byte is alpha, so the hidden part comes out fainter.
constexpr uint32_t kFadedColours[2] = {0x18888888u, 0x80888888u};
constexpr uint32_t kLitColours[2] = {0x20FFFF00u, 0xFFFFFF00u};
constexpr uint32_t kProjectorRayColour = 0x00666666u;
// Pass 0 draws the hidden part (depth greater, no depth writes), pass 1 the seen part.
constexpr int32_t kDepthGreater = 3, kDepthLessEqual = 0;

void DrawLine(const Kovan_Vector3& start, const Kovan_Vector3& end, uint32_t colour) {
  const float a[3] = {start.x, start.y, start.z};
  const float b[3] = {end.x, end.y, end.z};
  Kovan_Render_DrawDebugLine(a, b, colour);
}

// A box-shaped light's volume box about its midpoint, turned by the volume's rotation.
void DrawVolumeBox(const Kovan_Light& light, uint32_t colour) {
  const Kovan_Vector3 centre = light.m_xVolumeBox.Centre();
  const Kovan_Vector3 half = light.m_xVolumeBox.Size() * 0.5f;
  // The box is given about the origin because its centre goes in separately as the position.
  const Kovan_RenderDebugBounds bounds{{-half.x, -half.y, -half.z}, {half.x, half.y, half.z}};
  const Kovan_Vector3 axes[3] = {light.m_xVolumeRotation.RotateVector({1, 0, 0}),
                                 light.m_xVolumeRotation.RotateVector({0, 1, 0}),
                                 light.m_xVolumeRotation.RotateVector({0, 0, 1})};
  float orientation[3][3];
  for (int32_t column = 0; column < 3; ++column) {
    // The rotated axes become the matrix's columns: an x axis turned to (0, 1, 0) puts its 1 in
    // orientation[1][0].
    orientation[0][column] = axes[column].x;
    orientation[1][column] = axes[column].y;
    orientation[2][column] = axes[column].z;
  }
  const float position[3] = {centre.x, centre.y, centre.z};
  Kovan_Render_DrawDebugBox(bounds, position, orientation, colour);
}

void DrawCube(const Kovan_Light& light, uint32_t colour) {
  const float r = light.m_fRadius;
  const Kovan_RenderDebugBounds bounds{{-r, -r, -r}, {r, r, r}};
  const float position[3] = {light.m_xPosition.x, light.m_xPosition.y, light.m_xPosition.z};
  constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Kovan_Render_DrawDebugBox(bounds, position, kIdentity, colour);
}

void DrawShape(const Kovan_Light& light, bool cubes, uint32_t colour) {
  // A volume box wins over the cube switch; a light with neither gets circles.
  if ((light.m_uFlags & kKovanLightBoxVolume) != 0) return DrawVolumeBox(light, colour);
  if (cubes) return DrawCube(light, colour);
  Kovan_LightShapeLine lines[kKovanLightShapeLines];
  Kovan_LightShape_Circles(light, lines);
  for (const Kovan_LightShapeLine& line : lines) DrawLine(line.m_xStart, line.m_xEnd, colour);
}

// Draws `draw(pass)` for pass 0, the hidden part (depth greater, no depth writes), then pass 1,
// the seen part, with the line deferral off so the lines meet each pass's depth states; the
// states are put back after.
template <typename Draw>
void DrawBothPasses(Draw draw) {
  const bool deferral = Kovan_Render_GetLineDeferral();
  const Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // The reference is to the live render states, so both values are copied before the requests
  // below.
  const bool depthWrite = states.m_bDepthWrite;
  const int32_t depthFunc = states.m_iDepthFunc;
  Kovan_Render_SetLineDeferral(false);
  Kovan_PC_RequestDepthWrite(false);
  Kovan_PC_RequestDepthFunc(kDepthGreater);
  draw(0);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_RequestDepthFunc(kDepthLessEqual);
  draw(1);
  Kovan_PC_RequestDepthWrite(depthWrite);
  Kovan_PC_RequestDepthFunc(depthFunc);
  Kovan_Render_SetLineDeferral(deferral);
}

struct DrawAllContext {
  Kovan_Vector3 m_xCamera;
  bool m_bCubes;
};

}  // namespace

uint32_t Kovan_LightShape_Colour(const Kovan_Light& light, const Kovan_Vector3& camera, int32_t pass) {
  // A light exactly at the limit still counts as lit: with start 50 and range 10, distance 60 is
  // lit and 61 faded. With fading disabled it is lit at any distance.
  const bool faded =
      light.m_bFadeEnabled && (camera - light.m_xPosition).Length() > light.m_fFadeStart + light.m_fFadeRange;
  return (faded ? kFadedColours : kLitColours)[pass == 0 ? 0 : 1];
}

void Kovan_LightShape_Circles(const Kovan_Light& light, Kovan_LightShapeLine (&out)[kKovanLightShapeLines]) {
  const float r = light.m_fRadius;
  // Each plane's circle as (cos, sin) along two of the axes.
  const auto point = [&light, r](int32_t plane, float angle) {
    const float c = std::cos(angle) * r, s = std::sin(angle) * r;
    const Kovan_Vector3 offsets[3] = {{c, s, 0.0f}, {0.0f, c, s}, {c, 0.0f, s}};
    return light.m_xPosition + offsets[plane];
  };
  for (int32_t plane = 0; plane < 3; ++plane) {
    for (int32_t i = 0; i < kKovanLightCircleLines; ++i) {
      const float angle = static_cast<float>(i) * kCircleStep;
      out[plane * kKovanLightCircleLines + i] = {point(plane, angle), point(plane, angle + kCircleStep)};
    }
  }
}

void Kovan_LightShape_Draw(const Kovan_Light& light, const Kovan_Vector3& camera, bool cubes) {
  DrawBothPasses([&](int32_t pass) { DrawShape(light, cubes, Kovan_LightShape_Colour(light, camera, pass)); });
}

void Kovan_LightShape_ProjectorLines(const Kovan_Projector& projector, const Kovan_Vector3& camera, int32_t pass,
                                     Kovan_ProjectorShapeLine (&out)[kKovanProjectorShapeLines]) {
  const float reach = projector.m_fFadeStart + projector.m_fFadeRange;
  // Squares are compared to spare the root: a reach of 60 is tested as 3600.
  const bool faded = (camera - projector.m_xPosition).LengthSquared() > reach * reach;
  const uint32_t edge = (faded ? kFadedColours : kLitColours)[pass == 0 ? 0 : 1];
  // The ray takes the edge's alpha with its own grey: edge 0x20FFFF00 gives 0x20666666.
  const uint32_t ray = (edge & 0xFF000000u) | kProjectorRayColour;
  const Kovan_Vector3* corners = projector.m_axCorners;
  // Corners 0 to 3 are near and 4 to 7 far. Each i fills four entries; for i = 3 next wraps to 0,
  // so entries 14 and 15 close the near and far outlines.
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t next = (i + 1) % 4;
    out[i * 4 + 0] = {projector.m_xPosition, corners[i], ray};
    out[i * 4 + 1] = {corners[i], corners[i + 4], edge};
    out[i * 4 + 2] = {corners[i], corners[next], edge};
    out[i * 4 + 3] = {corners[i + 4], corners[next + 4], edge};
  }
}

void Kovan_LightShape_DrawProjector(const Kovan_Projector& projector, const Kovan_Vector3& camera) {
  // The lines are built again for each pass, since the pass decides their colours.
  DrawBothPasses([&](int32_t pass) {
    Kovan_ProjectorShapeLine lines[kKovanProjectorShapeLines];
    Kovan_LightShape_ProjectorLines(projector, camera, pass, lines);
    for (const Kovan_ProjectorShapeLine& line : lines) DrawLine(line.m_xStart, line.m_xEnd, line.m_uColour);
  });
}

void Kovan_LightShape_DrawAll(bool cubes) {
  // Without a current camera the position keeps its initial value, and fading is measured from
  // there.
  DrawAllContext context{{}, cubes};
  if (const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent())
    context.m_xCamera = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  // The lambda captures nothing; camera position and cube switch reach it through the user
  // pointer.
  Kovan_Light_ForEachDynamic(
      [](Kovan_Light& light, void* user) {
        const DrawAllContext& c = *static_cast<const DrawAllContext*>(user);
        Kovan_LightShape_Draw(light, c.m_xCamera, c.m_bCubes);
      },
      &context);
}
