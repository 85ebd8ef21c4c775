#pragma once
// Node entities: the points of the level that paths connect, AI gamescenes stop at and
// path movers travel between. Every node-derived entity is in one guid table, so any
// code can find a node, path or point by guid and ask its kind (IsKindOf answers for the
// class and every class above it in the node chain). Nodes have no client side and no
// frame work.
//
// Node flags: bit 0 enabled at load (records 0 and 1), bit 1 occupied, bits 4-11 the
// link count, bit 13 listed (facing points), bits 14/15 network-walk marks.
// Node record (version 3): version; server record (version 0: none); flags; position;
// link count (from the flags) guids; version 3 a zero word. A positive version above 3
// reads the server record only.
// Oriented node (version 1): version, node record, compressed quaternion (version 0:
// three Euler angles). Selector (version 2): version, node record, candidate count and
// guids, float setting; versions 1/2 the box flag (2: a word, 1: a byte), box count and
// boxes of 6 + 4 floats. Switch (version 0): version; 0 or below: oriented record and
// the switch word.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeNode = 53;
inline constexpr uint16_t kKovanTypeOrientedNode = 54;
inline constexpr uint16_t kKovanTypeSelectorNode = 57;
inline constexpr uint16_t kKovanTypeSwitchNode = 63;

inline constexpr uint32_t kKovanNodeEnabledAtLoad = 1u << 0;
inline constexpr uint32_t kKovanNodeOccupied = 1u << 1;
inline constexpr uint32_t kKovanNodeLinkShift = 4;
inline constexpr uint32_t kKovanNodeLinkMask = 0xFFu << kKovanNodeLinkShift;
inline constexpr uint32_t kKovanNodeListed = 1u << 13;
inline constexpr uint32_t kKovanNodeDefaultFlags = kKovanNodeEnabledAtLoad | kKovanNodeListed;
inline constexpr uint32_t kKovanNodeMaxLinks = 255;
// The memory category of node data.
inline constexpr int32_t kKovanNodeMemoryCategory = 7;

// Event-link conditions a node fires when something arrives at it or leaves it.
inline constexpr uint16_t kKovanConditionArrived = 11;
inline constexpr uint16_t kKovanConditionLeft = 115;
inline constexpr uint16_t kKovanMsgSwitch = 72;

class Kovan_NodeEntity : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit Kovan_NodeEntity(uint32_t guid);
  ~Kovan_NodeEntity() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  virtual bool IsAvailable() const { return IsActive() && !IsOccupied(); }
  virtual void SetOccupied(bool occupied);
  bool IsOccupied() const { return (m_uNodeFlags & kKovanNodeOccupied) != 0; }
  virtual bool IsKindOf(uint16_t type) const { return type == kKovanTypeNode; }

  void FireArrived() { FireEventLinks(kKovanConditionArrived); }
  void FireLeft() { FireEventLinks(kKovanConditionLeft); }

  uint32_t GetNodeFlags() const { return m_uNodeFlags; }
  void SetNodeFlags(uint32_t flags) { m_uNodeFlags = flags; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  void SetPosition(const Kovan_Vector3& position) { m_xPosition = position; }
  const std::vector<uint32_t>& GetLinks() const { return m_auLinks; }
  // Keeps at most 255 links; the flags' count follows.
  void SetLinks(const std::vector<uint32_t>& links);

 private:
  uint32_t m_uNodeFlags = kKovanNodeDefaultFlags;
  Kovan_Vector3 m_xPosition;
  std::vector<uint32_t> m_auLinks;
};

class Kovan_OrientedNodeEntity : public Kovan_NodeEntity {
 public:
  explicit Kovan_OrientedNodeEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeOrientedNode || Kovan_NodeEntity::IsKindOf(type);
  }

  uint32_t GetCompressedOrientation() const { return m_uOrientation; }
  void SetOrientation(const Kovan_Quaternion& orientation) { m_uOrientation = orientation.Compress(); }
  Kovan_Matrix33 GetOrientationMatrix() const {
    return Kovan_Quaternion::Decompress(m_uOrientation).ToMatrix33();
  }

 private:
  uint32_t m_uOrientation = Kovan_Quaternion::Identity().Compress();
};

struct Kovan_SelectorBox {
  float m_afBox[6] = {};
  Kovan_Quaternion m_xOrientation;
};

class Kovan_SelectorNodeEntity : public Kovan_NodeEntity {
 public:
  explicit Kovan_SelectorNodeEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeSelectorNode || Kovan_NodeEntity::IsKindOf(type);
  }

  // An available candidate drawn with the global generator, in candidate order; null
  // when none is available.
  Kovan_NodeEntity* PickRandomAvailable() const;
  const std::vector<uint32_t>& GetCandidates() const { return m_auCandidates; }
  float GetSetting() const { return m_fSetting; }
  const std::vector<Kovan_SelectorBox>& GetBoxes() const { return m_axBoxes; }

 private:
  void ReadBoxes(Kovan_Stream& stream, int32_t version);

  std::vector<uint32_t> m_auCandidates;
  float m_fSetting = 5.0f;
  bool m_bBoxList = false;
  std::vector<Kovan_SelectorBox> m_axBoxes;
};

class Kovan_SwitchNodeEntity : public Kovan_OrientedNodeEntity {
 public:
  explicit Kovan_SwitchNodeEntity(uint32_t guid);
  ~Kovan_SwitchNodeEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeSwitchNode || Kovan_OrientedNodeEntity::IsKindOf(type);
  }

  uint32_t GetSwitchWord() const { return m_uSwitch; }

 private:
  uint32_t m_uSwitch = 0;
};

Kovan_GuidTable<Kovan_NodeEntity>& Kovan_NodeTable();
Kovan_GuidTable<Kovan_SwitchNodeEntity>& Kovan_SwitchNodeTable();
// The live node of the guid whose class answers `type`, or null.
Kovan_NodeEntity* Kovan_Node_FindKind(uint32_t guid, uint16_t type);

void Kovan_NodeEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_OrientedNodeEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_SelectorNodeEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_SwitchNodeEntity_Create(uint32_t guid, Kovan_Stream& record);

// The stream position's padding to the next multiple of 4, read or written.
void Kovan_Record_SkipToWord(Kovan_Stream& stream);
void Kovan_Record_PadToWord(Kovan_Stream& stream);
