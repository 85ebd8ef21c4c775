/*
 * Keeps patrol nodes and routes and answers which node a patroller should take next. Constructors
 * enter each object in a table by guid and destructors take it out, so a route holds guids and
 * looks its nodes up anew for each question. AvailableNode drops missing and occupied nodes;
 * ScanOrders works on what is left, and the next-node methods turn a node's order into the next
 * order and that back into a node. The ping-pong direction is stored in the route, so everyone
 * walking one route shares it.
 */
#include "game/objects/BH_PatrolRoute.h"

#include <limits>
#include <new>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kNodeVersion = 2;
constexpr uint32_t kRouteTag = 1000;

}  // namespace

Kovan_GuidTable<BH_PatrolNode>& BH_PatrolNode_Table() {
  static Kovan_GuidTable<BH_PatrolNode> table;
  return table;
}

Kovan_GuidTable<BH_PatrolRoute>& BH_PatrolRoute_Table() {
  static Kovan_GuidTable<BH_PatrolRoute> table;
  return table;
}

BH_PatrolNode::BH_PatrolNode(uint32_t guid) : Kovan_OrientedNodeEntity(guid) {
  SetType(kBHTypePatrolNode);
  BH_PatrolNode_Table().Insert(this);
}

BH_PatrolNode::~BH_PatrolNode() { BH_PatrolNode_Table().Remove(this); }

void BH_PatrolNode::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_OrientedNodeEntity::Read(stream);
  // The base record sits between the version and these fields, so it is read even for an unknown
  // version; the node's own fields then keep the values they had.
  if (version != 1 && version != kNodeVersion) return;
  stream.ReadUInt32(m_uValueA).ReadUInt32(m_uOrder).ReadFloat(m_fValueB).ReadFloat(m_fValueC).ReadUInt32(
      m_uNodeBits);
  if (version == 1) stream.SkipBytes(4);
  stream.ReadUInt32(m_uValueD);
}

void BH_PatrolNode::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kNodeVersion);
  Kovan_OrientedNodeEntity::Write(stream);
  stream.WriteUInt32(m_uValueA).WriteUInt32(m_uOrder).WriteFloat(m_fValueB).WriteFloat(m_fValueC);
  stream.WriteUInt32(m_uNodeBits).WriteUInt32(m_uValueD);
}

BH_PatrolRoute::BH_PatrolRoute(uint32_t guid) : Kovan_SelectorNodeEntity(guid) {
  SetType(kBHTypePatrolRoute);
  BH_PatrolRoute_Table().Insert(this);
}

BH_PatrolRoute::~BH_PatrolRoute() { BH_PatrolRoute_Table().Remove(this); }

void BH_PatrolRoute::Read(Kovan_Stream& stream) {
  uint32_t tag = 0;
  stream.ReadUInt32(tag);
  Kovan_SelectorNodeEntity::Read(stream);
  stream.ReadUInt32(m_uValueE);
}

void BH_PatrolRoute::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRouteTag);
  Kovan_SelectorNodeEntity::Write(stream);
  stream.WriteUInt32(m_uValueE);
}

BH_PatrolNode* BH_PatrolRoute::AvailableNode(uint32_t guid) const {
  BH_PatrolNode* node = BH_PatrolNode_Table().Find(guid);
  return node != nullptr && !node->IsOccupied() ? node : nullptr;
}

// Where several free nodes share the order, the first in candidate order wins.
BH_PatrolNode* BH_PatrolRoute::AvailableWithOrder(uint32_t order) const {
  for (uint32_t guid : GetCandidates()) {
    BH_PatrolNode* node = AvailableNode(guid);
    if (node != nullptr && node->GetOrder() == order) return node;
  }
  return nullptr;
}

uint32_t BH_PatrolRoute::FirstAvailableOrder(uint32_t fallback) const {
  for (uint32_t guid : GetCandidates()) {
    if (const BH_PatrolNode* node = AvailableNode(guid)) return node->GetOrder();
  }
  return fallback;
}

BH_PatrolNode* BH_PatrolRoute::Nearest(const Kovan_Vector3& point) const {
  BH_PatrolNode* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (uint32_t guid : GetCandidates()) {
    BH_PatrolNode* node = AvailableNode(guid);
    if (node == nullptr) continue;
    const float d2 = (node->GetPosition() - point).LengthSquared();
    // The strict test keeps the earlier candidate on a tie; squared distances rank the same as
    // true ones.
    if (d2 < best) {
      best = d2;
      nearest = node;
    }
  }
  return nearest;
}

BH_PatrolNode* BH_PatrolRoute::Random() const {
  const std::vector<uint32_t>& candidates = GetCandidates();
  // With no candidates the bound is 0, so the modulo never divides by zero. Draws can repeat: with
  // one free node among three, all six draws may miss and the answer is null although a node is
  // free.
  for (size_t tries = 0; tries < 2 * candidates.size(); ++tries) {
    if (BH_PatrolNode* node = AvailableNode(candidates[Kovan_Random_Global().Next() % candidates.size()]))
      return node;
  }
  return nullptr;
}

// For free orders 1, 3 and 5 and order 3, the scan gives lowest 1, largest 5, below 1 and above 5;
// an equal order counts as neither below nor above.
BH_PatrolRoute::OrderScan BH_PatrolRoute::ScanOrders(uint32_t order) const {
  OrderScan scan;
  for (uint32_t guid : GetCandidates()) {
    const BH_PatrolNode* node = AvailableNode(guid);
    if (node == nullptr) continue;
    const uint32_t value = node->GetOrder();
    if (!scan.m_bAny || value < scan.m_uLowest) scan.m_uLowest = value;
    if (!scan.m_bAny || value > scan.m_uLargest) scan.m_uLargest = value;
    scan.m_bAny = true;
    if (value < order && (!scan.m_bBelow || value > scan.m_uBelow)) {
      scan.m_uBelow = value;
      scan.m_bBelow = true;
    }
    if (value > order && (!scan.m_bAbove || value < scan.m_uAbove)) {
      scan.m_uAbove = value;
      scan.m_bAbove = true;
    }
  }
  return scan;
}

uint32_t BH_PatrolRoute::NextOrder(uint32_t order) const {
  const OrderScan scan = ScanOrders(order);
  // With free orders 1, 3 and 5, order 3 leads to 5, and 5 has nothing above it and wraps to 1.
  if (scan.m_bAbove) return scan.m_uAbove;
  return scan.m_bAny ? scan.m_uLowest : kBHPatrolNoOrder;
}

// The given node may itself be occupied, since it is looked up without the availability test; the
// node returned is a free one.
BH_PatrolNode* BH_PatrolRoute::NextNode(uint32_t guid) const {
  const BH_PatrolNode* node = BH_PatrolNode_Table().Find(guid);
  return node != nullptr ? AvailableWithOrder(NextOrder(node->GetOrder())) : nullptr;
}

// With free orders 0, 1 and 2 the walk goes 0, 1, 2, 1, 0: the largest free order sets
// m_bBackward, and order 0, tested after it, clears it. The flag outlives the call, so order 1
// leads to 2 or to 0 depending on the end met last.
uint32_t BH_PatrolRoute::NextOrderPingPong(uint32_t order) {
  const OrderScan scan = ScanOrders(order);
  if (GetCandidates().empty() || (scan.m_bAny && order >= scan.m_uLargest)) m_bBackward = true;
  if (order == 0) m_bBackward = false;
  if (m_bBackward) return scan.m_bBelow ? scan.m_uBelow : FirstAvailableOrder(order);
  return scan.m_bAbove ? scan.m_uAbove : FirstAvailableOrder(order);
}

BH_PatrolNode* BH_PatrolRoute::NextNodePingPong(uint32_t guid) {
  const BH_PatrolNode* node = BH_PatrolNode_Table().Find(guid);
  return node != nullptr ? AvailableWithOrder(NextOrderPingPong(node->GetOrder())) : nullptr;
}

uint32_t BH_PatrolRoute::NodeWithOrder(uint32_t order) const {
  for (uint32_t guid : GetCandidates()) {
    const BH_PatrolNode* node = BH_PatrolNode_Table().Find(guid);
    if (node != nullptr && node->GetOrder() == order) return guid;
  }
  return kKovanGuidNone;
}

void BH_PatrolNode_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The table entry made by the constructor is how the node is reached afterwards; if the
  // allocation fails, the record stays unread.
  auto* node = new (std::nothrow) BH_PatrolNode(guid);
  if (node != nullptr) node->Read(record);
}

void BH_PatrolRoute_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* route = new (std::nothrow) BH_PatrolRoute(guid);
  if (route != nullptr) route->Read(record);
}
