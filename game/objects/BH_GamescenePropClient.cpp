/*
 * Turns a gamescene prop's network record into a drawable client object and answers which of its
 * nodes suits an entity's placement. BH_GamescenePropClient_Create checks the message, builds the
 * client and lets ApplyRecord unpack transform, models and nodes; ShowModel then creates, changes
 * or drops the render object. Render and TestRay work on that object and do nothing while there is
 * none, whereas FindBestNode needs only the unpacked node places.
 */
#include "game/objects/BH_GamescenePropClient.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"

namespace {

BH_GuidTable<BH_GamescenePropClient> g_xClients;

float FloatAt(const uint8_t* record, size_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(record + offset));
}

Kovan_Vector3 VectorAt(const uint8_t* record, size_t offset) {
  return {FloatAt(record, offset), FloatAt(record, offset + 4), FloatAt(record, offset + 8)};
}

// Reads the quaternion as x, y, z, w, the order in which the prop stores it, and keeps it as a
// matrix because FindBestNode compares whole axes.
BH_GamescenePlace PlaceAt(const uint8_t* record, size_t positions, size_t rotations, uint32_t slot) {
  const size_t q = rotations + 16 * slot;
  const Kovan_Quaternion rotation{FloatAt(record, q), FloatAt(record, q + 4), FloatAt(record, q + 8),
                                  FloatAt(record, q + 12)};
  return {VectorAt(record, positions + 12 * slot), rotation.ToMatrix33()};
}

Kovan_Vector3 Row(const Kovan_Matrix33& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

Kovan_Vector3 Column(const Kovan_Matrix33& m, int column) {
  return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

}  // namespace

BH_GamescenePropClient* BH_GamescenePropClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

BH_GamescenePropClient::BH_GamescenePropClient() {
  SetType(kBHTypeGamesceneProp);
  g_xClients.Insert(this);
}

BH_GamescenePropClient::~BH_GamescenePropClient() { g_xClients.Remove(this); }

void BH_GamescenePropClient::ShowModel(uint32_t model) {
  // Model 0 means nothing is shown, so the render object goes and both drawing and ray tests stop.
  if (model == 0) {
    m_pxRender.reset();
    return;
  }
  if (m_pxRender == nullptr) {
    m_pxRender.reset(new (std::nothrow) Kovan_ModelRenderObject());
    if (m_pxRender == nullptr) return;
    // Only a new object needs the transform here; an existing one is kept and just given the other
    // model.
    m_pxRender->SetTransform(GetPositionRef(), GetOrientationRef());
  }
  m_pxRender->SetAnimation(model, 0, 0, 0.0f);
}

// Reads up to byte 1440 without knowing the length, so the caller has to check the size first, as
// BH_GamescenePropClient_Create does.
void BH_GamescenePropClient::ApplyRecord(const uint8_t* record) {
  Kovan_Matrix33 orientation;
  for (int row = 0; row < 3; ++row) {
    const Kovan_Vector3 values = VectorAt(record, 12 + 12 * static_cast<size_t>(row));
    orientation.m[row][0] = values.x;
    orientation.m[row][1] = values.y;
    orientation.m[row][2] = values.z;
  }
  // Must come before ShowModel, which copies the entity's transform into a newly made render
  // object.
  SetTransform(VectorAt(record, 0), orientation);
  SetEnabled(record[49] != 0);
  m_uSecondModelFlag = record[48];
  m_uFirstModel = Kovan_LoadLittleEndian32(record + 52);
  m_uSecondModel = Kovan_LoadLittleEndian32(record + 56);
  ShowModel(m_uSecondModelFlag != 0 ? m_uSecondModel : m_uFirstModel);
  // The count comes from the network and indexes m_axNodes, so it is cut to the array: a count of
  // 20 becomes 8.
  m_uNodeCount = std::min(Kovan_LoadLittleEndian32(record + 60), kBHGamescenePropMaxNodes);
  for (uint32_t i = 0; i < m_uNodeCount; ++i) {
    BH_GamescenePropNode& node = m_axNodes[i];
    node.m_xNode = PlaceAt(record, kBHGamescenePropNodePositions, kBHGamescenePropNodeRotations, i);
    node.m_xFarEnd = PlaceAt(record, kBHGamescenePropFarPositions, kBHGamescenePropFarRotations, i);
    node.m_uNeighbourCount =
        std::min(Kovan_LoadLittleEndian32(record + kBHGamescenePropNeighbourCounts + 4 * i),
                 kBHGamescenePropMaxNeighbours);
    for (uint32_t n = 0; n < node.m_uNeighbourCount; ++n) {
      // Neighbours lie in one flat list, four slots to a node. Neighbour 1 of node 2 is slot 4 * 2
      // + 1 = 9, with its position at 544 + 108 = 652 and its quaternion at 928 + 144 = 1072.
      node.m_axNeighbours[n] =
          PlaceAt(record, kBHGamescenePropNeighbourPositions, kBHGamescenePropNeighbourRotations,
                  kBHGamescenePropMaxNeighbours * i + n);
    }
  }
}

// Changes this client alone and sends nothing; the next ApplyRecord sets the flag from its record
// again.
void BH_GamescenePropClient::ShowSecondModel() {
  m_uSecondModelFlag = 1;
  ShowModel(m_uSecondModel);
}

bool BH_GamescenePropClient::TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  if (m_pxRender == nullptr) return false;
  // The entity may have moved since the last draw, so the ray is tested against its current place.
  m_pxRender->SetTransform(GetPositionRef(), GetOrientationRef());
  return m_pxRender->RayCast(ray, result);
}

void BH_GamescenePropClient::Render() {
  if (m_pxRender == nullptr) return;
  m_pxRender->SetTransform(GetPositionRef(), GetOrientationRef());
  m_pxRender->Draw();
}

bool BH_GamescenePropClient::FindBestNode(Kovan_PlacedClientEntity& entity, BH_GamescenePlace* node,
                                          BH_GamescenePlace* farEnd) const {
  const Kovan_Vector3 p = entity.GetPositionRef();
  const Kovan_Matrix33& r = entity.GetOrientationRef();
  // Lower than any score of two unit-axis products, which lie between -2 and 2, so the first node
  // that passes the test below is taken.
  float best = -1e30f;
  for (uint32_t i = 0; i < m_uNodeCount; ++i) {
    const BH_GamescenePlace& place = m_axNodes[i].m_xNode;
    // Skips a node the entity has reached or passed along the node's own axis 2. With that axis
    // (0, 0, 1) and the node at z = 5, an entity at z = 3 gives 2 and is considered, one at z = 6
    // gives -1 and is not.
    if (Kovan_Dot(place.m_xPosition - p, Row(place.m_xRotation, 2)) <= 0.0f) continue;
    const float score = Kovan_Dot(Column(r, 1), Row(place.m_xRotation, 1)) +
                        Kovan_Dot(Column(r, 2), Row(place.m_xRotation, 2));
    // On equal scores the earlier node stays.
    if (score <= best) continue;
    best = score;
    *node = place;
    *farEnd = m_axNodes[i].m_xFarEnd;
  }
  // The outputs may already hold a node whose score is 0 or less, and are untouched when no node
  // passed, so the caller should use them only when this is true.
  return best > 0.0f;
}

Kovan_Entity* BH_GamescenePropClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeGamesceneProp) return nullptr;
  if (message->m_pPayload == nullptr || message->m_uLength < kBHGamescenePropRecordBytes) {
    Kovan_Console_PrintfA("Gamescene prop %u: record of %u bytes refused\n", message->m_uSource,
                          message->m_uLength);
    return nullptr;
  }
  auto* client = new (std::nothrow) BH_GamescenePropClient();
  if (client != nullptr) client->ApplyRecord(message->m_pPayload);
  return client;
}
