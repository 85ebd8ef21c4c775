#pragma once
// Kovan_Animation_Hierarchy: a skeleton as loaded from the content (bones, bind pose and
// bind matrices, markers, bone boxes, collision model, animation event table) and its
// chain of distance variants. Hierarchies are read-only once loaded; instances bind
// them by name hash through the animation registry.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_BoxVolume;

// The pose keeps the bone count in 8 bits.
inline constexpr int32_t kKovanAnimationMaxBones = 255;

// A 4x4 matrix in the row-vector convention: rows 0-2 are the turned basis vectors
// (fourth column 0), row 3 the translation (fourth column 1).
struct Kovan_Animation_Matrix44 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  // this x rhs: this matrix's frame taken into rhs's.
  Kovan_Animation_Matrix44 Multiply(const Kovan_Animation_Matrix44& rhs) const;
  // The rigid inverse: transposed rotation, translation -(t . column i).
  Kovan_Animation_Matrix44 RigidInverse() const;
  Kovan_Matrix33 Rotation() const;
  Kovan_Vector3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
  static Kovan_Animation_Matrix44 FromTransform(const Kovan_Transform& transform);
};

struct Kovan_Animation_Marker {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xRotation;
  int32_t m_iBone = -1;  // -1: relative to the model origin
  uint32_t m_uNameHash = 0;
  Kovan_String m_xName;
};

inline constexpr uint32_t kKovanBoneBoxValid = 0x1u;

struct Kovan_Animation_BoneBox {
  Kovan_Bounds m_xBounds;  // in the bone's bind space
  uint32_t m_uFlags = 0;
};

struct Kovan_Animation_AnimEvent {
  uint32_t m_uEventId = 0;
  uint32_t m_uSampleKey = 0;
  float m_fVolume = 1.0f;
  float m_fNearDistance = 1.0f;
  float m_fFarDistance = 10.0f;
  float m_fRate = 1.0f;
  uint32_t m_uSoundEvent = 0;
  uint32_t m_uDialogue = 0;
};

// The entry for the event id, a random one of a run of equal ids, or null.
const Kovan_Animation_AnimEvent* Kovan_Animation_FindAnimEvent(const std::vector<Kovan_Animation_AnimEvent>& table,
                                                               uint32_t eventId);

// What a hierarchy shares with its distance variants.
struct Kovan_Animation_Skeleton {
  int32_t m_iBoneCount = 0;
  std::vector<int32_t> m_aiParents;
  std::vector<Kovan_Transform> m_axBindPose;
  std::vector<Kovan_Animation_Matrix44> m_axBindMatrices;
  std::vector<Kovan_Animation_Matrix44> m_axInverseBindMatrices;
  std::vector<int32_t> m_aiMirrorMap;  // empty: no map
  std::vector<Kovan_Animation_Marker> m_axMarkers;
  std::vector<std::unique_ptr<Kovan_BoxVolume>> m_axBoneMeshes;  // empty: none
};

inline constexpr uint32_t kKovanCollisionOwnedBox = 0x1u;
inline constexpr uint32_t kKovanCollisionOwnedMesh = 0x2u;
inline constexpr uint32_t kKovanCollisionBoxFromFile = 0x4u;

class Kovan_Animation_Hierarchy {
 public:
  Kovan_Animation_Hierarchy();
  virtual ~Kovan_Animation_Hierarchy();
  Kovan_Animation_Hierarchy(const Kovan_Animation_Hierarchy&) = delete;
  Kovan_Animation_Hierarchy& operator=(const Kovan_Animation_Hierarchy&) = delete;

  static std::unique_ptr<Kovan_Animation_Hierarchy> Create();

  int32_t GetBoneCount() const { return m_pxSkeleton->m_iBoneCount; }
  int32_t GetParent(int32_t bone) const;
  virtual int32_t MirrorBone(int32_t bone) const;
  virtual void MirrorTransform(int32_t bone, bool additive, Kovan_Quaternion* rotation,
                               Kovan_Vector3* position) const;
  void ComputeBindMatrices();
  void ComputeBounds();

  const Kovan_BoxVolume* GetCollisionModel() const { return m_pxCollisionModel.get(); }
  Kovan_Bounds GetCollisionBounds() const;
  const Kovan_BoxVolume* GetCollisionMesh() const;
  void SetCollisionBox(const Kovan_Bounds& bounds);
  void SetCollisionMesh(std::unique_ptr<Kovan_BoxVolume> mesh);

  // The variant to draw at `distance` with the camera's level-of-detail factor.
  const Kovan_Animation_Hierarchy* SelectVariant(float distance, float detailFactor = 1.0f) const;
  const Kovan_Animation_Hierarchy* GetVariant(int32_t n) const;
  void ShareSkeleton(const Kovan_Animation_Hierarchy& base);
  // Appends a variant after the last member of this chain.
  void AppendVariant(std::unique_ptr<Kovan_Animation_Hierarchy> variant);
  const Kovan_Animation_AnimEvent* FindAnimEvent(uint32_t eventId) const {
    return Kovan_Animation_FindAnimEvent(m_axAnimEvents, eventId);
  }
  // The marker of that name hash, or null.
  const Kovan_Animation_Marker* FindMarker(uint32_t nameHash) const;
  // The name hash of the marker at `index`, 0 outside the table.
  uint32_t GetMarkerNameHash(int32_t index) const;

  // Sizes the shared arrays for a new skeleton of `boneCount` bones.
  void Allocate(int32_t boneCount);
  const Kovan_Transform& GetBindTransform(int32_t bone) const { return m_pxSkeleton->m_axBindPose[bone]; }
  Kovan_Animation_Skeleton& Skeleton() { return *m_pxSkeleton; }
  const Kovan_Animation_Skeleton& Skeleton() const { return *m_pxSkeleton; }
  bool IsVariant() const { return m_pxBase != nullptr; }

  Kovan_String m_xName;
  uint32_t m_uNameHash = 0;
  int32_t m_iPartRecordCount = 0;
  std::vector<Kovan_Animation_BoneBox> m_axBoneBoxes;  // empty: none
  std::vector<Kovan_Animation_AnimEvent> m_axAnimEvents;
  float m_fSwitchDistance = 0.0f;
  float m_fRadius = 0.0f;
  // All zero until the bone boxes give a box, as for a skeleton whose boxes are all invalid.
  Kovan_Bounds m_xBounds{0, 0, 0, 0, 0, 0};
  uint32_t m_uCollisionFlags = 0;

 private:
  std::shared_ptr<Kovan_Animation_Skeleton> m_pxSkeleton;
  std::unique_ptr<Kovan_BoxVolume> m_pxCollisionModel;
  const Kovan_Animation_Hierarchy* m_pxBase = nullptr;
  std::unique_ptr<Kovan_Animation_Hierarchy> m_pxNextVariant;
};
