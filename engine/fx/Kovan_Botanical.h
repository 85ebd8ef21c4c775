#pragma once
// The level's placed plants ("botanicals"): the sets (one per kind of plant, with its
// spring, its state switches and its level-of-detail models), the instance groups (the
// instances of one set inside one box) and each instance's small state record. Each frame
// the update advances a damped spring at the tip of every instance drawn the frame before,
// pushed by the affectors and the wind, one job per group on the job threads through the
// channel "Botanical Updates" (or inline, with the same results). Game code switches an
// instance's discrete states (cut, broken, damage), which select other models.
//
// One system for the run. The render chunk's loader holds the system lock while it fills
// the system; everything else runs on the main thread, the jobs only while it waits.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"
#include "platform/kernel/Kovan_Mutex.h"

class Kovan_JobChannel;

inline constexpr uint32_t kKovanBotanicalNone = 0xFFFFFFFFu;
inline constexpr uint16_t kKovanBotanicalNoModel = 0xFFFF;
inline constexpr int32_t kKovanBotanicalChannelRecords = 2048;
inline constexpr int32_t kKovanBotanicalGatherCapacity = 64;

struct Kovan_Botanical_InteractiveParams {
  Kovan_Vector3 m_xFirst;  // carried by the data, read by nothing
  Kovan_Vector3 m_xRest;   // the undisturbed tip in the plant's own frame
  float m_fMass = 1.0f;
  float m_fDamping = 0.0f;
  float m_fStiffness = 0.0f;
  float m_fMaxDeflection = 0.0f;
  float m_fSpare = 0.0f;
  float m_fTipLength = 0.0f;  // the tip stays this far from the base
};

// Byte offsets inside an instance's state record; kKovanBotanicalNone when absent.
struct Kovan_Botanical_StateLayout {
  uint32_t m_uStride = 0;
  uint32_t m_uSpring = kKovanBotanicalNone;      // tip offset S then tip velocity V, 6 floats
  uint32_t m_uModelSlots = kKovanBotanicalNone;  // one 16-bit model value per LOD
  uint32_t m_uStateBytes = kKovanBotanicalNone;  // one byte per state-switch list
  uint32_t m_uFifth = kKovanBotanicalNone;       // carried, not used
};

struct Kovan_Botanical_Range {
  uint32_t m_uFirst = 0;  // carried
  uint8_t m_uMin = 0;
  uint8_t m_uMax = 0;
  uint16_t m_uModel = 0;
  uint32_t m_uTransition = 0;  // non-zero: leaving the range is published
  float m_fValue = 0.0f;       // carried
  bool m_bFlag = false;        // carried
};

struct Kovan_Botanical_StateSwitch {
  uint32_t m_uModelSlot = 0;
  std::vector<Kovan_Botanical_Range> m_axRanges;
};

// The fade and level-of-detail window of a batch, and its material.
struct Kovan_Botanical_BatchHeader {
  float m_fLodStart = 0.0f;
  float m_fFadeInEnd = 0.0f;
  float m_fFadeInScale = 0.0f;
  float m_fFadeOutStart = 0.0f;
  float m_fLodEnd = 0.0f;
  float m_fFadeOutScale = 0.0f;
  float m_fMinAlpha = 0.0f;
  uint32_t m_uMaterial = 0;
};

struct Kovan_Botanical_Vertex {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uColour = 0;
  float m_afTexcoord[4] = {};
  float m_afCorner[2] = {};  // billboards only
  Kovan_Vector3 m_xBinormal;
  Kovan_Vector3 m_xTangent;
  float m_fBinormalW = 0.0f;
};

struct Kovan_Botanical_MeshBatch {
  Kovan_Botanical_BatchHeader m_xHeader;
  std::vector<Kovan_Botanical_Vertex> m_axVertices;
  std::vector<uint32_t> m_auIndices;  // triangle list, relative to the batch's first vertex
  // Where the drawing's buffers hold it (set when they are built).
  uint32_t m_uBaseVertex = 0;
  uint32_t m_uFirstIndex = 0;
};

struct Kovan_Botanical_ImposterView {
  Kovan_Vector3 m_xDirection;
  float m_afValues[9] = {};  // minimum cosine, angle B, angle A, quad size, two texture corners
  uint32_t m_uMaterial = 0;
};

struct Kovan_Botanical_ImposterBatch {
  Kovan_Botanical_BatchHeader m_xHeader;
  std::vector<Kovan_Botanical_ImposterView> m_axViews;
};

enum Kovan_Botanical_BatchList : int32_t {
  kKovanBotanicalOneSided = 0,
  kKovanBotanicalDualSided = 1,
  kKovanBotanicalBillboards = 2,
  kKovanBotanicalMeshLists = 3,
};

struct Kovan_Botanical_Variant {
  std::vector<Kovan_Botanical_MeshBatch> m_axMeshes[kKovanBotanicalMeshLists];
  std::vector<Kovan_Botanical_ImposterBatch> m_axImposters;
};

struct Kovan_Botanical_Lod {
  std::vector<uint32_t> m_auVariantOfModel;  // by model value; 0xFFFF none
  std::vector<uint16_t> m_auModelOfVariant;
  std::vector<Kovan_Botanical_Variant> m_axVariants;
};

struct Kovan_Botanical_Instance {
  uint8_t m_uDrawn = 0;  // set by the drawing, consumed by the update
  Kovan_Vector3 m_xPosition;
  int8_t m_aiMatrix[9] = {};  // rotation-scale, row by row, element = byte / 32
  uint8_t m_auPrelight[12] = {};
  float m_fPrelightScale = 0.0f;
  float m_fPrelightBias = 0.0f;

  // Row r, column c of the rotation-scale matrix.
  float Element(int32_t r, int32_t c) const { return static_cast<float>(m_aiMatrix[3 * r + c]) / 32.0f; }
  // Component k (0..11: three colours of four) of the decoded prelighting.
  float Prelight(int32_t k) const { return static_cast<float>(m_auPrelight[k]) * m_fPrelightScale + m_fPrelightBias; }
};

struct Kovan_Botanical_Group {
  int32_t m_iCellWord = -1;
  uint32_t m_uSetId = kKovanBotanicalNone;
  Kovan_Bounds m_xBounds;
  Kovan_Botanical_StateLayout m_xLayout;
  uint32_t m_uStateCount = 0;
  std::vector<uint8_t> m_auStates;  // m_uStateCount x stride, zeroed
  std::vector<Kovan_Botanical_Instance> m_axInstances;
  std::vector<int32_t> m_aiCellWords;
  // The group's imposter quads in the drawing's buffers (four vertices and six indices an
  // instance, vertices counted from the run's base); all 0 while no buffers exist.
  uint32_t m_uBaseVertex = 0;
  uint32_t m_uVertexOffset = 0;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uFirstIndex = 0;
  uint32_t m_uIndexCount = 0;

  uint8_t* StateRecord(uint32_t instance) {
    return m_auStates.data() + size_t{instance} * m_xLayout.m_uStride;
  }
};

struct Kovan_Botanical_Set {
  uint32_t m_uId = kKovanBotanicalNone;
  Kovan_Bounds m_xBounds;
  float m_fRadius = 0.0f;  // visibility box scale and extra affector reach
  std::unique_ptr<Kovan_Botanical_InteractiveParams> m_pxParams;  // null: the set never sways
  Kovan_Botanical_StateLayout m_xLayout;
  std::unordered_map<uint32_t, uint32_t> m_xStateNames;  // name hash to state-byte index
  std::unordered_map<uint32_t, uint32_t> m_xMapA;
  std::unordered_map<uint32_t, uint16_t> m_xMapB;
  std::vector<std::vector<Kovan_Botanical_StateSwitch>> m_axSwitches;  // one list per state byte
  bool m_bImposters = false;
  float m_afTuning[6] =
      {};  // LOD bias, distance scale, LOD range, imposter threshold, reference tangent, width
  uint32_t m_uSpare = 0;
  std::vector<Kovan_Botanical_Lod> m_axLods;

  // The state-byte index of a state name's hash, or -1.
  int32_t FindState(uint32_t nameHash) const;
  uint32_t FindA(uint32_t key) const;  // kKovanBotanicalNone on a miss
  uint16_t FindB(uint32_t key) const;  // 0xFFFF on a miss
  // Writes the state byte and applies its switches to the record's model slots: the first
  // range holding the new value gives its model (none: 0xFFFF); leaving a range whose
  // transition word is set for another publishes the range left.
  void SetInstanceState(uint32_t stateByte, uint8_t value, uint8_t* record) const;
};

// The range an instance's last state switch left, when it asked to be published (null before).
const Kovan_Botanical_Range* Kovan_Botanical_GetLastSwitch();
void Kovan_Botanical_ForgetLastSwitch();

class Kovan_Botanical_System {
 public:
  Kovan_Botanical_System() = default;
  Kovan_Botanical_System(const Kovan_Botanical_System&) = delete;
  Kovan_Botanical_System& operator=(const Kovan_Botanical_System&) = delete;

  // Nothing below 0.001 s (a paused clock); otherwise every drawn instance of every group
  // whose set sways moves one step and loses its drawn flag. Returns true.
  bool Update(float dt);
  // Every set and group goes.
  void Release();
  // Every spring and state byte back to 0.
  void ClearStates();

  uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_axGroups.size()); }
  Kovan_Botanical_Group* GetGroup(uint32_t index);
  Kovan_Botanical_Set* FindSet(uint32_t id);
  uint32_t GetStateVersion() const { return 0; }
  Kovan_Mutex& GetLock() { return m_xLock; }

  std::vector<Kovan_Botanical_Set>& Sets() { return m_axSets; }
  std::vector<std::unique_ptr<Kovan_Botanical_Group>>& Groups() { return m_axGroups; }
  std::vector<std::pair<uint32_t, uint32_t>>& Pairs() { return m_axPairs; }
  uint32_t CountInstances() const;

 private:
  std::vector<Kovan_Botanical_Set> m_axSets;
  std::vector<std::unique_ptr<Kovan_Botanical_Group>> m_axGroups;
  std::vector<std::pair<uint32_t, uint32_t>> m_axPairs;  // carried by the data, read by nothing
  Kovan_Mutex m_xLock;
};

Kovan_Botanical_System& Kovan_Botanical_GetSystem();

// The job channel made (2048 records), the console entries (the threading switch and
// both fade commands) registered and the drawing's declaration made; any data released.
void Kovan_Botanical_Init();
// Drains the channel, releases the data.
void Kovan_Botanical_Reset();
// Drains and destroys the channel, releases the data, removes the console entries and
// the declaration.
void Kovan_Botanical_Shutdown();

// "CPU.MultiThreading.Botanical.MultiThreadedUpdate": one job per group on the job threads
// when true (the default), inline on the caller otherwise.
void Kovan_Botanical_SetMultiThreaded(bool threaded);
bool Kovan_Botanical_IsMultiThreaded();

// "BotanicalsFade": the foliage is drawn only while it is above 0 (1 at start).
void Kovan_Botanical_SetFade(float fade);
float Kovan_Botanical_GetFade();

// One step of one instance's spring under the external force (world space), the kernel of
// the update; S and V are its tip offset and velocity in the instance's frame.
void Kovan_Botanical_StepSpring(const Kovan_Botanical_InteractiveParams& params,
                                const Kovan_Botanical_Instance& instance, const Kovan_Vector3& force,
                                float dt, Kovan_Vector3* tip, Kovan_Vector3* velocity);
