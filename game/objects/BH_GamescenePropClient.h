#pragma once
// BH_GamescenePropClient: what each machine shows of a gamescene prop (0x8037), made
// from the prop's network record (message 123, 1440 bytes). It draws the model the
// record asks for (the second one with the record's flag set; nothing for a model of 0)
// and keeps the world transforms of the prop's nodes, of their far ends and of their
// neighbours, so that a character's placement can be matched to the best node.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "game/objects/BH_GamesceneProp.h"

struct BH_GamescenePlace {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xRotation;
};

struct BH_GamescenePropNode {
  BH_GamescenePlace m_xNode;
  BH_GamescenePlace m_xFarEnd;
  uint32_t m_uNeighbourCount = 0;
  BH_GamescenePlace m_axNeighbours[kBHGamescenePropMaxNeighbours];
};

class BH_GamescenePropClient : public Kovan_PlacedClientEntity {
 public:
  BH_GamescenePropClient();
  ~BH_GamescenePropClient() override;

  void OnPlayStart() override {}
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;
  void Render() override;

  // The 1440 bytes of message 123: transform, active state, models and nodes (counts
  // above what the record holds are cut to it).
  void ApplyRecord(const uint8_t* record);
  void ShowSecondModel();
  // The node in front of the entity whose axes best match its: the node, its far end and
  // whether the match is any good (a score above 0).
  bool FindBestNode(Kovan_PlacedClientEntity& entity, BH_GamescenePlace* node,
                    BH_GamescenePlace* farEnd) const;

  bool HasRenderObject() const { return m_pxRender != nullptr; }
  const Kovan_ModelRenderObject* GetRenderObject() const { return m_pxRender.get(); }
  uint32_t GetNodeCount() const { return m_uNodeCount; }
  const BH_GamescenePropNode& GetNode(uint32_t index) const { return m_axNodes[index]; }

 private:
  void ShowModel(uint32_t model);

  uint8_t m_uSecondModelFlag = 0;
  uint32_t m_uFirstModel = 0;
  uint32_t m_uSecondModel = 0;
  std::unique_ptr<Kovan_ModelRenderObject> m_pxRender;
  uint32_t m_uNodeCount = 0;
  BH_GamescenePropNode m_axNodes[kBHGamescenePropMaxNodes];
};

BH_GamescenePropClient* BH_GamescenePropClient_Find(uint32_t guid);
// The client of a message 123 from a gamescene prop (pending guid); null for another
// message or a cut record.
Kovan_Entity* BH_GamescenePropClient_Create(Kovan_Message* message);
