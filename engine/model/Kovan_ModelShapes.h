#pragma once
// The shape registry's side of the renderer's objects: a static shape of the level's
// registry found by id, its render mesh's material and presence, its local bounds and
// radius (of its collision volume: the first polygon mesh, else the second, else the
// bounds the details chunk gave), its ray test at a placement, and its drawing. A shape
// is drawn in each view of the mask (from the last down, skipping disabled views and
// views of id 999) after the object's lighting, as its render material's first texture
// times the object's colour; an opaque one also writes the G-buffer.
//
// The 68-byte shape vertex starts with its position (three floats), its normal (three
// floats) and its texture coordinate (two floats) at byte 24; the rest is the lighting's.
//
// Installed by the model layer's start-up, removed at its shutdown. Main thread only.

#include <cstdint>

inline constexpr uint32_t kKovanShapeVertexBytes = 68;
inline constexpr uint32_t kKovanShapeVertexUvOffset = 24;
inline constexpr char kKovanShapePixelRoutine[] = "ps_shape_texture_by_colour";

void Kovan_ModelShapes_Install();
void Kovan_ModelShapes_Remove();
