#pragma once
// Debug lines, boxes, polygons, panels and a few solid shapes (spheres, capsules,
// billboards, triangles, solid boxes) over the fixed-function pipeline. World lines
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

// The unit sphere the sphere and capsule draws scale: two poles and six rings of six,
// 38 vertices, 72 triangles.
inline constexpr uint32_t kKovanUnitSphereVertices = 38;
inline constexpr uint32_t kKovanUnitSphereTriangles = 72;
const float (*Kovan_Render_GetUnitSphereVertices())[3];
const uint16_t* Kovan_Render_GetUnitSphereIndices();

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

// The unit sphere scaled by the radius at the centre, textured with "\tools\fog.bmp".
// With a direction and a cone angle other than 360 degrees the vertices inside the cone
// are white with an alpha that grows toward its axis, the others 0x1FFF0000; otherwise
// every vertex has the colour.
void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, const float direction[3],
                                  float coneDegrees, uint32_t colour);
// The colour the sphere draw gives a unit-sphere vertex.
uint32_t Kovan_Render_DebugSphereColour(const float vertex[3], const float direction[3], float coneDegrees,
                                        uint32_t colour);
// With a cone, in 0x1FFFFFFF.
void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, const float direction[3],
                                  float coneDegrees);
// Without a cone.
void Kovan_Render_DrawDebugSphere(const float centre[3], float radius, uint32_t colour);
// The sphere at the start, its half facing the end moved onto the end.
void Kovan_Render_DrawDebugCapsule(const float start[3], const float end[3], float radius, uint32_t colour);
// A quad facing the current view's camera; beyond 20 units it grows with the distance so
// that it keeps its size on screen. Texture slot -1 draws untextured.
void Kovan_Render_DrawDebugBillboard(const float position[3], int32_t textureSlot, float size,
                                     uint32_t colour = 0xFFFFFFFF);
// One triangle, or with outline its three edges as a closed line strip.
void Kovan_Render_DrawDebugTriangle(const float (*points)[3], const uint32_t colours[3], bool outline);
// The box's eight corners placed by the orientation and position: its twelve edges with
// outline, else its six faces. A face mode 0..5 draws that face (-x, +x, -y, +y, -z, +z)
// in the second colour. Nothing for a box empty on an axis.
void Kovan_Render_DrawDebugSolidBox(const Kovan_RenderDebugBounds& bounds, const float position[3],
                                    const float orientation[3][3], uint32_t colour, bool outline,
                                    uint32_t faceMode, uint32_t secondColour);
