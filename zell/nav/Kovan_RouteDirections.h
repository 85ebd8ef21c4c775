#pragma once
// The fixed table of unit directions that route nodes name their up direction by (one
// byte). Entries 0 .. 251 are the points of an icosahedron whose edges are split in five
// along great circles, face by face (each face adding only the points the faces before it
// did not give), with (0, 0, 1) first; 252 is (0, -1, 0), 253 (0, 1, 0), 254 (1, 0, 0).
// Every component is a multiple of 1/16384. Index 255 is no direction. The level writer
// and the engine share this one routine, so files name the same directions.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanRouteDirectionCount = 255;
inline constexpr uint8_t kKovanRouteDirectionInvalid = 255;
inline constexpr uint8_t kKovanRouteDirectionDown = 252;  // world y points down: a level floor's up
inline constexpr float kKovanRouteDirectionStep = 1.0f / 16384.0f;

// The entry of an index; index 255 (no direction) gives (0, 0, 1), entry 0.
const Kovan_Vector3& Kovan_RouteDirections_Get(uint8_t index);
// The index of the entry nearest in angle to the direction (0 for a zero vector).
uint8_t Kovan_RouteDirections_Nearest(const Kovan_Vector3& direction);
