#pragma once
// Debug lines, boxes, polygons and panels over the fixed-function pipeline. World lines
// normally wait in the line batches and are drawn when the frame flushes them; a caller
// can switch that deferral off around its own lines to draw them at once. Screen lines
// always go to the heads' screen-line batches. Polygons and panels are drawn at once,
// their states set through the render-state cache and restored afterwards.

#include <cstdint>

// The polygon draw's shared vertex array; an outline writes count + 1 vertices.
inline constexpr uint32_t kKovanDebugPolygonVertices = 64;

struct Kovan_RenderPanel {
  float width = 0.0f, height = 0.0f;
  float orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows
  float origin[3] = {0, 0, 0};
};

struct Kovan_RenderDebugBounds {
  float min[3];
  float max[3];
};

void Kovan_Render_SetLineDeferral(bool deferred);
bool Kovan_Render_GetLineDeferral();

void Kovan_Render_DrawDebugLine(const float start[3], const float end[3], uint32_t colour);
void Kovan_Render_DrawLine(const float start[3], const float end[3], uint32_t colour);
void Kovan_Render_DrawScreenLine(const float start[2], const float end[2], uint32_t colour);
void Kovan_Render_DrawScreenLineXY(float x0, float y0, float x1, float y1, uint32_t colour);
// Three lines along the orientation's columns, red, green and blue, alpha 0..1.
void Kovan_Render_DrawDebugAxes(const float position[3], const float orientation[3][3], float length,
                                float alpha);

// The box's twelve edges as world lines, once, when it is inside an enabled view; the
// current view is selected again afterwards.
void Kovan_Render_DrawDebugBox(const Kovan_RenderDebugBounds& bounds, const float position[3],
                               const float orientation[3][3], uint32_t colour);
// With outline a closed line strip; otherwise a fan of two triangles for four points,
// else of one. False, logged, for fewer than three points or more than the shared array
// holds.
bool Kovan_Render_DrawDebugPolygon(const float (*points)[3], uint32_t count, const uint32_t* colours,
                                   uint32_t colour, bool outline, bool cull);
// With outline the panel's four edges; otherwise both windings of its two triangles, so
// that it shows from either side. Texture slot -1 draws untextured.
void Kovan_Render_DrawPanel(const Kovan_RenderPanel& panel, uint32_t colour, int32_t textureSlot,
                            const float u[4], const float v[4], bool outline);
