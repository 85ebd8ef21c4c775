// Reads arbitrary inventory checkpoint records into a server-side inventory (then copies
// it to a client-side one, updates both and writes the copy), and delivers arbitrary
// 0x809D to 0x809F payloads to an armed inventory of either side. The first byte picks
// which; the rest is the record or payload. Counts and names must be bounded by the bytes
// left, never read past; nothing may loop for ever.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/flow/BH_GameSetup.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"
#include "game/items/BH_Weapon.h"

namespace {

constexpr uint16_t kNoticeIds[] = {kBHMsgItemUseNotice, kBHMsgItemStartNotice, kBHMsgItemActionRequest};
// A weapon without a definition set: every tuning value at its default.
constexpr uint32_t kRifle = 0x9B8A51C5;

class FuzzHolder final : public BH_ItemHolder {
 public:
  uint32_t GetGuid() const override { return 1200; }
  bool IsPlayerCharacter() const override { return true; }
};

void Discard(Kovan_Message* message) { Kovan_Message_Free(message); }

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  if (!Kovan_Message_HasPool()) Kovan_Message_CreatePool();
  BH_ItemMessages_SetSender(Discard);
}

void ReadRecord(const uint8_t* data, size_t size) {
  FuzzHolder holder;
  BH_GameFlow_GetOutcome().m_bRestoreCheckpoint = true;
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = true;
  BH_Inventory server(&holder, BH_InventorySide::Server);
  Kovan_BufferStream in(data, size);
  server.Read(in);
  BH_Inventory client(&holder, BH_InventorySide::Client);
  server.CopyTo(client);
  for (int i = 0; i < 3; ++i) {
    server.Update(0.1f);
    client.Update(0.1f);
  }
  Kovan_BufferStream out;
  client.Write(out);
}

void DeliverNotice(uint16_t id, const uint8_t* data, size_t size) {
  FuzzHolder holder;
  for (BH_InventorySide side : {BH_InventorySide::Server, BH_InventorySide::Client}) {
    BH_Inventory inventory(&holder, side);
    auto group = std::make_unique<BH_WeaponGroup>(&inventory);
    BH_WeaponGroup* weapons = group.get();
    inventory.AddGroup(kBHWeaponGroupKey, std::move(group));
    new BH_Weapon(weapons, kRifle);
    weapons->Select(kRifle, true, false);
    inventory.Update(0.0f);
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(size), 0, nullptr);
    if (message == nullptr) return;
    if (size > 0) std::memcpy(message->m_pPayload, data, size);
    message->m_uDestination = message->m_uSource = holder.GetGuid();
    message->m_fTime = 1.0f;
    inventory.HandleMessage(*message);
    Kovan_Message_Free(message);
    inventory.Update(0.1f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (size == 0 || size > 4096) return 0;
  if (data[0] % 4 == 0)
    ReadRecord(data + 1, size - 1);
  else
    DeliverNotice(kNoticeIds[data[0] % 4 - 1], data + 1, size - 1);
  return 0;
}
