#pragma once
// Patrols: placed nodes with order numbers that AI guards walk in turn. BH_PatrolNode
// (0x8015) is an oriented node with its order and tuning kept for the AI; BH_PatrolRoute
// (0x8016) is a selector node whose candidates are its patrol nodes, and answers the
// AI's questions over the nodes that are available (in the patrol node table and not
// occupied): the nearest, a random one, the next in order (cycling) and the next back
// and forth (ping-pong).
//
// Node record (version 2): version; oriented node record; A, order, float B, float C,
// node bits, D (version 1: a skipped word before D). Route record: a tag (written 1000,
// ignored), the selector record, value E.

#include <cstdint>

#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_NodeEntity.h"

inline constexpr uint16_t kBHTypePatrolNode = 0x8015;
inline constexpr uint16_t kBHTypePatrolRoute = 0x8016;
inline constexpr uint32_t kBHPatrolNoOrder = 0xFFFFFFFFu;

class BH_PatrolNode : public Kovan_OrientedNodeEntity {
 public:
  explicit BH_PatrolNode(uint32_t guid);
  ~BH_PatrolNode() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  uint32_t GetOrder() const { return m_uOrder; }
  void SetOrder(uint32_t order) { m_uOrder = order; }
  // How long a patroller waits at the node: its two wait values (B and C) added.
  float GetWaitTime() const { return m_fValueB + m_fValueC; }

 private:
  uint32_t m_uValueA = 1;
  uint32_t m_uOrder = 1;
  float m_fValueB = 10.0f;
  float m_fValueC = 5.0f;
  uint32_t m_uNodeBits = 0;
  uint32_t m_uValueD = 0;
};

class BH_PatrolRoute : public Kovan_SelectorNodeEntity {
 public:
  explicit BH_PatrolRoute(uint32_t guid);
  ~BH_PatrolRoute() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  BH_PatrolNode* Nearest(const Kovan_Vector3& point) const;
  // Up to twice the candidate count of draws from the shared generator.
  BH_PatrolNode* Random() const;
  uint32_t NextOrder(uint32_t order) const;
  BH_PatrolNode* NextNode(uint32_t guid) const;
  uint32_t NextOrderPingPong(uint32_t order);
  BH_PatrolNode* NextNodePingPong(uint32_t guid);
  // The first candidate with the order, occupied or not; 999 when none.
  uint32_t NodeWithOrder(uint32_t order) const;
  bool IsBackward() const { return m_bBackward; }
  // How a patroller picks his next node (value E): 0 in order, 1 in order among the free
  // nodes, other values at random.
  uint32_t GetSelectionMode() const { return m_uValueE; }

 private:
  // The available orders: lowest, largest, and the nearest below and above `order`.
  struct OrderScan {
    bool m_bAny = false;
    uint32_t m_uLowest = 0;
    uint32_t m_uLargest = 0;
    bool m_bBelow = false;
    uint32_t m_uBelow = 0;
    bool m_bAbove = false;
    uint32_t m_uAbove = 0;
  };
  OrderScan ScanOrders(uint32_t order) const;
  BH_PatrolNode* AvailableNode(uint32_t guid) const;
  BH_PatrolNode* AvailableWithOrder(uint32_t order) const;
  // The order of the first available candidate, or `fallback`.
  uint32_t FirstAvailableOrder(uint32_t fallback) const;

  uint32_t m_uValueE = 0;
  bool m_bBackward = false;
};

Kovan_GuidTable<BH_PatrolNode>& BH_PatrolNode_Table();
Kovan_GuidTable<BH_PatrolRoute>& BH_PatrolRoute_Table();
void BH_PatrolNode_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_PatrolRoute_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
