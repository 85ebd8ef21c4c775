#pragma once
// The carpet: the level's ground cover of grass blades, scattered at run time over ground
// triangles. A level's carpet is a list of patches (sub-kind 7 of the platform render
// data, version 2), each with its ground triangles, blade types and a tree of cells.
// Nothing per blade is stored: when a cell comes into view its blades are generated from
// each triangle's seed into the patch's blade cache (131072 vertices, first fit), where
// they stay while the cell keeps being drawn; cells not drawn for more than two frames
// give their room back. The scatter is seeded, so an evicted cell comes back identical.
// Blades are camera-facing quads of the "Carpet" effect, swayed by sixteen vectors a
// frame. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

inline constexpr int32_t kKovanCarpetChunkVersion = 2;
inline constexpr uint32_t kKovanCarpetCacheVertices = 131072;
inline constexpr uint32_t kKovanCarpetNone = 0xFFFFFFFFu;
inline constexpr int32_t kKovanCarpetTypeFloats = 11;
inline constexpr int32_t kKovanCarpetSwaySlots = 16;
inline constexpr int32_t kKovanCarpetMaxCells = 512;

// The scatter's generator, the classic linear congruential one of the C library: the
// state becomes state x 214013 + 2531011 and each draw is bits 16..30 of it (0..32767).
class Kovan_CarpetRandom {
 public:
  void Seed(uint32_t seed) { m_uState = seed; }
  int32_t Next() {
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<int32_t>((m_uState >> 16) & 0x7FFFu);
  }

 private:
  uint32_t m_uState = 1;
};

struct Kovan_CarpetGroundVertex {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xNormal;
  float m_fShade = 0.0f;
};

struct Kovan_CarpetTriangle {
  float m_afKept[2] = {};  // carried, not read
  uint32_t m_uBlades = 0;
  uint32_t m_uSeed = 0;
  uint32_t m_uRow = 0;
  uint32_t m_auVertex[3] = {};
};

struct Kovan_CarpetType {
  float m_af[kKovanCarpetTypeFloats] = {};
};

struct Kovan_CarpetNode {
  Kovan_Bounds m_xBox;
  uint32_t m_uCell = kKovanCarpetNone;
  uint32_t m_uNext = kKovanCarpetNone;
  uint32_t m_uChild = kKovanCarpetNone;
};

struct Kovan_CarpetCell {
  uint32_t m_uFirst = 0;
  uint32_t m_uCount = 0;
  uint32_t m_uLastFrame = 0;
  uint32_t m_uOffset = 0;  // in vertices
  uint32_t m_uCached = 0;  // vertices in the cache; 0: not there
};

// One of a blade's four vertices (they differ only in the corner).
struct Kovan_CarpetBladeVertex {
  float m_afPosition[3];
  float m_afNormal[3];
  float m_fOne;
  uint8_t m_uCorner;
  uint8_t m_uSwaySlot;
  uint8_t m_uType;
  uint8_t m_uShade;
};
static_assert(sizeof(Kovan_CarpetBladeVertex) == 32, "the blade vertex is 32 bytes");

struct Kovan_CarpetPatch {
  uint32_t m_uTextureHash = 0;
  Kovan_Bounds m_xBounds;
  float m_fDrawDistance = 0.0f;
  std::vector<Kovan_CarpetGroundVertex> m_axVertices;
  std::vector<Kovan_CarpetTriangle> m_axTriangles;
  std::vector<std::vector<uint32_t>> m_axRows;  // 16 type indices each
  std::vector<Kovan_CarpetType> m_axTypes;
  std::vector<Kovan_CarpetNode> m_axNodes;
  std::vector<Kovan_CarpetCell> m_axCells;
  uint32_t m_uCapacity = kKovanCarpetCacheVertices;
  std::vector<Kovan_CarpetBladeVertex> m_axCache;  // the scatter's copy, grown to the furthest cell in it
  std::vector<uint32_t> m_auAllocations;           // cells in the cache, by offset
};

// Writes the triangle's blades at `out` (4 vertices a blade; blades of a type outside the
// patch write nothing and draw nothing). Returns the vertices written.
uint32_t Kovan_Carpet_ScatterTriangle(const Kovan_CarpetPatch& patch, const Kovan_CarpetTriangle& triangle,
                                      Kovan_CarpetBladeVertex* out);
// Puts a cell in its patch's cache (scattering it) unless it is there; false when it does
// not fit even after evicting the cells not drawn for more than two frames.
bool Kovan_Carpet_CacheCell(Kovan_CarpetPatch& patch, uint32_t cell, uint32_t frame);
void Kovan_Carpet_EvictAll(Kovan_CarpetPatch& patch);

// The body after the chunk's name: patches and the sway speed. False for another version
// or a body whose counts run past it, whose vertex, row, cell or node indices point
// outside their lists, or whose nodes do not form a tree; the old patches stay then.
bool Kovan_Carpet_LoadChunk(Kovan_Stream& stream, int32_t version);
void Kovan_Carpet_Free();
const std::vector<Kovan_CarpetPatch>& Kovan_Carpet_GetPatches();
std::vector<Kovan_CarpetPatch>& Kovan_Carpet_GetPatchesForUpdate();
float Kovan_Carpet_GetSwaySpeed();
// The blades every patch would hold with all cells in view.
uint32_t Kovan_Carpet_CountBlades();

// "CarpetFade": the carpet is drawn only while it is above 0.
void Kovan_Carpet_SetFade(float fade);
float Kovan_Carpet_GetFade();

// The sway vector of slot i at game time t for the camera's horizontal right vector.
Kovan_Vector3 Kovan_Carpet_SwayVector(int32_t slot, float time, float speed, const Kovan_Vector3& right);

// The cells of the patch in view of the render camera, nearest the tree's root first.
std::vector<uint32_t> Kovan_Carpet_VisibleCells(const Kovan_CarpetPatch& patch);

// The frame's carpet: nothing while "Render.Enable.Carpet" is off, the fade is 0, no
// patch exists or the device or the "Carpet" effect is missing.
void Kovan_Carpet_Render();
struct Kovan_CarpetDraw {
  int32_t m_iPatches = 0;
  int32_t m_iCells = 0;
  int32_t m_iBlades = 0;
};
const Kovan_CarpetDraw& Kovan_Carpet_GetLastDraw();
// The device's programs, declaration and shared quad index buffer (nothing without a
// device), with the device-lost and reset callbacks: a loss empties every patch's cache and
// releases the cache buffers (each patch's made on its first draw), the index buffer and the
// declaration, a reset makes them again. The stop frees the patches too.
void Kovan_Carpet_DeviceStart();
void Kovan_Carpet_DeviceStop();
