#pragma once
// Precomputed visibility: a tree of boxes over the level whose leaves are cells, and per
// cell the cells and environment modules that can be seen from it. Once per frame the
// cell of the current camera gives the potentially visible nodes and modules, and a walk
// against the view volume flags the nodes in view. Drawing code asks of any box whether
// it may be visible and whether it is visible; without data every box may be, and the
// visible test is the view-volume test alone.
//
// Walks keep their pending nodes on growing stacks: the data does not bound the tree's
// depth. Main thread only.

#include <cstdint>
#include <vector>

class Kovan_Stream;

// A run-length bit set: each run byte holds the value in bit 7 and the run length - 1 in
// bits 0..6. Without run bytes the count is the length of an all-zero set.
struct Kovan_Visibility_RunBits {
  uint32_t m_uCount = 0;
  std::vector<uint8_t> m_auRuns;

  void Encode(const uint8_t* bits, uint32_t length);
  bool Get(uint32_t index) const;
  uint32_t Length() const;
  uint32_t Expand(std::vector<uint8_t>& out) const;
  bool Set(uint32_t index);
  // False when the stream ends or the run bytes do not fit in `bytesLeft`.
  bool Read(Kovan_Stream& stream, int64_t bytesLeft);
  void Write(Kovan_Stream& stream) const;
};

struct Kovan_Visibility_Node {
  float m_afBounds[6] = {};  // min x, max x, min y, max y, min z, max z
  uint16_t m_uParent = 0;
  uint16_t m_uFirstChild = 0;  // 0 for a leaf; children are first and first + 1
  uint16_t m_uCellSet = 0;
};

struct Kovan_Visibility_CellSet {
  Kovan_Visibility_RunBits m_xCells;
  std::vector<uint8_t> m_auModules;
};

enum Kovan_Visibility_FlagByte { kKovanVisAllPotential = 0, kKovanVisSomePotential, kKovanVisAllInView, kKovanVisSomeInView };

struct Kovan_Visibility_State {
  std::vector<Kovan_Visibility_Node> m_axNodes;
  std::vector<Kovan_Visibility_CellSet> m_axCellSets;
  uint32_t m_uModuleByteLength = 0;
  std::vector<uint8_t> m_auNodeFlags;  // 4 per node
  std::vector<uint8_t> m_auModuleFlags;
  uint32_t m_auCameraNode[4] = {};
  const Kovan_Visibility_CellSet* m_apxCameraSet[4] = {};
  bool m_bCameraChanged = true;
  bool m_bLoaded = false;
};

Kovan_Visibility_State& Kovan_Visibility_GetState();
// The console switches "Visibility.RenderEverything", "Visibility.FreezeCameraNode" and
// "Visibility.XRayMode".
bool& Kovan_Visibility_RenderEverything();
bool& Kovan_Visibility_FreezeCameraNode();
bool& Kovan_Visibility_XRayMode();

void Kovan_Visibility_Init();
void Kovan_Visibility_RegisterSwitches();
void Kovan_Visibility_Free();
void Kovan_Visibility_Shutdown();
void Kovan_Visibility_AllocateFlags();

void Kovan_Visibility_Update();
// How many updates have run: answers computed from the visibility (the environment batches'
// flags) are stale once it moves on, whatever the frame.
uint32_t Kovan_Visibility_GetUpdateCount();
void Kovan_Visibility_CopyModuleFlags(uint8_t* destination, uint32_t length);

bool Kovan_Visibility_IsBoxVisible(const float box[6], uint32_t* cache, uint32_t viewMask, bool search);
bool Kovan_Visibility_IsBoxPotentiallyVisible(const float box[6], uint32_t* cache, uint32_t viewMask, bool search);
bool Kovan_Visibility_IsBoxVisibleInCurrentViews(const float box[6], uint32_t* cache);
bool Kovan_Visibility_IsCellVisible(uint32_t moduleIndex);
bool Kovan_Visibility_IsExteriorVisible();
bool Kovan_Visibility_FindNode(const float box[6], uint32_t* cache);
bool Kovan_Visibility_FindNodeForSphere(const float centre[3], float radius, uint32_t* cache);

// The five planes of the current view against a box (min x, max x, ...).
bool Kovan_Visibility_IsBoundsInView(const float box[6]);
