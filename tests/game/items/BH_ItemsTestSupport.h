/*
 * Runs item code without a game around it: property sets are written to bytes and read back into
 * the database, the holder answers from plain fields, and outgoing messages are copied into one
 * list shared by the whole process. A test loads the sets its definitions need, makes an inventory
 * on the holder, then steps it by hand with Update. Between updates it changes the holder's fields
 * to play the part of the character, and afterwards reads the list and the holder's own records.
 * The pool and the recorder must be in place before an inventory acts, so a derived fixture calls
 * the base SetUp first.
 */
#pragma once
// The items' test fixture: a property database loaded from "InventoryItems" sets, a
// holder that answers what the tests set, a message pool and a recorder in place of the
// items' message door, and the shared generator reset so that spread and resend times
// repeat.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"
#include "game/items/BH_Weapon.h"
#include "game/items/BH_WeaponVisual.h"
#include "tools/items/Kovan_InventoryRecordWriter.h"
#include "tools/items/Kovan_ItemSetWriter.h"

namespace bh_items_test {

inline uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Owns a copy of the payload bytes, because the message they came from is freed as soon as it has
// been recorded.
struct SentMessage {
  uint16_t m_uId;
  uint32_t m_uDestination;
  uint32_t m_uSource;
  float m_fTime;
  std::vector<uint8_t> m_auPayload;
  // Last and defaulted, so that a record built from the first five values alone has no flags set.
  uint32_t m_uFlags = 0;
};

// The list outlives each test, so SetUp empties it. A later send may move its elements: use a
// reference or pointer into it only until the next update that can send.
inline std::vector<SentMessage>& Sent() {
  static std::vector<SentMessage> sent;
  return sent;
}

inline void RecordMessage(Kovan_Message* message) {
  // A null payload gives an empty vector whatever length the message states.
  const uint8_t* payload = message->m_pPayload;
  Sent().push_back({message->m_uId, message->m_uDestination, message->m_uSource, message->m_fTime,
                    std::vector<uint8_t>(payload, payload + (payload != nullptr ? message->m_uLength : 0)),
                    message->m_uFlags});
  // The recorder ends the message's life in place of the router, so the payload must have been
  // copied by now.
  Kovan_Message_Free(message);
}

// An entity: a plane across +z at a fixed distance; the pass offers a line of them to rays.
class Wall : public Kovan_Collision_RayTarget {
 public:
  Wall(uint32_t id, float z, uint32_t type) : m_uId(id), m_fZ(z), m_uType(type) {}
  // Only z counts, so the wall has no edges in x or y. From a start at z 0.5 along (0, 0, 1), a
  // wall at 10 is hit at t = 9.5. A ray that runs parallel to the wall or away from it is turned
  // down first, which also keeps the division off zero.
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    if (ray.m_xDirection.z <= 0.0f) return false;
    const float t = (m_fZ - ray.m_xStart.z) / ray.m_xDirection.z;
    // The strict comparison lets a wall replace only a farther hit, so of two walls at the same
    // distance the first one tested stays. A miss leaves the result untouched.
    if (t < 0.0f || !(t < result.m_fDistance) || t > ray.m_fMaxLength) return false;
    result.m_fDistance = t;
    result.m_uEntityId = m_uId;
    return true;
  }
  uint32_t GetEntityTypeId() const override { return m_uType; }

  uint32_t m_uId;
  float m_fZ;
  uint32_t m_uType;
};

class WallPass : public Kovan_Collision_EntityRayPass {
 public:
  WallPass() = default;
  explicit WallPass(std::vector<Wall> walls) : m_axWalls(std::move(walls)) {}
  void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // The result carries the nearest distance from wall to wall, so the nearest one wins whatever
    // the order of the list.
    for (Wall& wall : m_axWalls) wall.RayTest(ray, result);
  }
  void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) override {
    for (Wall& wall : m_axWalls) {
      // Asked before each wall, so nothing is tested once the context has stopped. Walls are
      // offered in list order, not sorted by distance.
      if (context.IsStopped()) return;
      context.TestEntity(wall, ray);
    }
  }
  std::vector<Wall> m_axWalls;
};

class TestHolder : public BH_ItemHolder {
 public:
  uint32_t GetGuid() const override { return m_uGuid; }
  uint32_t GetControllingPlayer() const override { return m_uPlayer; }
  bool IsPlayerCharacter() const override { return m_bPlayer; }
  bool IsCrouching() const override { return m_bCrouching; }
  bool IsFireHeld() const override { return m_bFireHeld; }
  float GetHealth() const override { return m_fHealth; }
  // Both vectors are written even when the answer is false, as it is for a holder that is not the
  // player.
  bool GetCameraRay(Kovan_Vector3* origin, Kovan_Vector3* direction) const override {
    *origin = m_xEye;
    *direction = m_xView;
    return m_bPlayer;
  }
  bool GetMarker(uint32_t marker, Kovan_Vector3* position) const override {
    if (marker != kBHWeaponMuzzleMarker || !m_bHasMuzzle) return false;
    *position = m_xMuzzle;
    return true;
  }
  bool GetTargetPoint(Kovan_Vector3* point) const override {
    *point = m_xTarget;
    return m_bHasTarget;
  }
  void OnItemOut(uint32_t key) override { m_auOut.push_back(key); }

  uint32_t m_uGuid = 1200;
  uint32_t m_uPlayer = 1000;
  bool m_bPlayer = true;
  bool m_bCrouching = true;
  bool m_bFireHeld = true;
  float m_fHealth = 100.0f;
  Kovan_Vector3 m_xEye{0.0f, 1.6f, 0.0f};
  Kovan_Vector3 m_xView{0.0f, 0.0f, 1.0f};
  bool m_bHasMuzzle = true;
  Kovan_Vector3 m_xMuzzle{0.3f, 1.4f, 0.5f};
  bool m_bHasTarget = false;
  Kovan_Vector3 m_xTarget;
  std::vector<uint32_t> m_auOut;
};

class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Message_CreatePool();
    BH_ItemMessages_SetSender(RecordMessage);
    Sent().clear();
    Kovan_Random_ResetGlobal();
    BH_GameVariables_Get().m_bInfiniteAmmo = false;
    BH_GameFlow_ClearOutcome();
  }
  // A fixture that keeps an inventory as a member resets it before calling this, so that it goes
  // while the pool and the sets still exist.
  void TearDown() override {
    BH_ItemMessages_SetSender(nullptr);
    BH_ItemMessages_SetPlayerQuery(nullptr);
    BH_WeaponVisualDef_Clear();
    Kovan_PropertyDatabase_Clear();
    Kovan_Message_DestroyPool();
    BH_GameVariables_Get().m_bInfiniteAmmo = false;
    BH_GameFlow_ClearOutcome();
  }
  static void Load(std::vector<Kovan_PropertySetDesc> sets) {
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kKovanItemsCategoryHash;
    category.m_sName = "InventoryItems";
    category.m_axSets = std::move(sets);
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    // The stream reads out of body, which therefore has to live until the read is done.
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    Kovan_PropertySet_ResolveCategory(kKovanItemsCategoryHash);
  }
  // A client-side inventory of the local player's character.
  std::unique_ptr<BH_Inventory> MakeInventory(BH_InventorySide side = BH_InventorySide::Client) {
    auto inventory = std::make_unique<BH_Inventory>(&m_xHolder, side);
    inventory->SetLocal(true);
    return inventory;
  }
  static size_t CountSent(uint16_t id) {
    size_t count = 0;
    for (const SentMessage& m : Sent()) count += m.m_uId == id ? 1 : 0;
    return count;
  }

  TestHolder m_xHolder;
};

// A message as another machine's copy would bring it.
inline Kovan_Message MakeNotice(uint16_t id, const BH_ItemNotice& notice, float time, uint8_t (&payload)[16]) {
  // The message points into the caller's array, which must outlive it. It does not come from the
  // pool.
  notice.Encode(payload);
  Kovan_Message message{};
  message.m_uId = id;
  message.m_fTime = time;
  message.m_pPayload = payload;
  message.m_uLength = kBHItemNoticeBytes;
  return message;
}

}  // namespace bh_items_test
