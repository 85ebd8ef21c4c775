#pragma once
// BH_GamesceneProp (0x8037): a placed prop drawn with one of two models that carries up
// to eight gamescene nodes. It has no behaviour of its own: it reads its record and
// announces itself to each machine with one network record (message 123, 1440 bytes)
// holding its transform and models and the world transform of every listed node and of
// the node at the far end of that node's single gamescene link (the node itself when
// that link or its end is missing). Its client object is BH_GamescenePropClient.
//
// Record (version 1; any other version ends the read): version; server record;
// position; orientation (9 floats); second-model byte; two model hashes; node count and
// guids (more than eight are read past; the count kept is eight).
// Network record: position (0), orientation (12), second-model byte (48), active (49),
// models (52, 56), node count (60), node positions (64), node quaternions (160), far-end
// positions (288) and quaternions (384), neighbour counts (512, always 0), neighbour
// positions (544) and quaternions (928). A missing node's or far end's entries are zeros.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kBHTypeGamesceneProp = 0x8037;
inline constexpr uint32_t kBHGamescenePropRecordBytes = 1440;
inline constexpr uint32_t kBHGamescenePropMaxNodes = 8;
inline constexpr uint32_t kBHGamescenePropMaxNeighbours = 4;
// Where the network record keeps its lists.
inline constexpr size_t kBHGamescenePropNodePositions = 64;
inline constexpr size_t kBHGamescenePropNodeRotations = 160;
inline constexpr size_t kBHGamescenePropFarPositions = 288;
inline constexpr size_t kBHGamescenePropFarRotations = 384;
inline constexpr size_t kBHGamescenePropNeighbourCounts = 512;
inline constexpr size_t kBHGamescenePropNeighbourPositions = 544;
inline constexpr size_t kBHGamescenePropNeighbourRotations = 928;

class BH_GamesceneProp : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit BH_GamesceneProp(uint32_t guid);
  ~BH_GamesceneProp() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsSaveable() const override { return true; }
  bool RecreateOnEnable() const override { return true; }
  void SendToMachine(uint32_t playerGuid, bool reliable) override;

  // The 1440-byte network record.
  void FillNetworkRecord(uint8_t* record) const;
  const std::vector<uint32_t>& GetNodes() const { return m_auNodes; }
  uint32_t GetFirstModel() const { return m_uFirstModel; }
  uint32_t GetSecondModel() const { return m_uSecondModel; }
  bool ShowsSecondModel() const { return m_uSecondModelFlag != 0; }

 private:
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint8_t m_uSecondModelFlag = 0;
  uint32_t m_uFirstModel = 0;
  uint32_t m_uSecondModel = 0;
  std::vector<uint32_t> m_auNodes;
};

Kovan_GuidTable<BH_GamesceneProp>& BH_GamesceneProp_Table();
// Whether both are gamescene nodes and one of a's links ends at b.
bool BH_GamesceneProp_AreNodesLinked(uint32_t a, uint32_t b);
void BH_GamesceneProp_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
