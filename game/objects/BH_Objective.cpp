/*
 * Tracks which objective guid each HUD slot shows, and carries an objective's slot, extra word and
 * extra flag from the level stream to its client object. The server side reads and writes the
 * level record and packs the payload; the client side unpacks it after applying the engine's part.
 * The slot table is filled on two paths: the state hook, when an active client objective turns
 * Ready, and the restore after a load, which walks the list of living server objectives. Write
 * asks this table which objective is current, so it must still hold its entries when a save is
 * written.
 */
#include "game/objects/BH_Objective.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint32_t kRecordVersion = 2;
constexpr uint32_t kNoObjective = kKovanGuidNone;

uint32_t g_auCurrent[kBHObjectiveSlots] = {kNoObjective, kNoObjective, kNoObjective};

// Built on first use, so it exists before the first objective adds itself. The pointers own
// nothing: the constructor adds one and the destructor takes it out.
std::vector<BH_Objective*>& Objectives() {
  static std::vector<BH_Objective*> objectives;
  return objectives;
}

uint32_t MenuTable() { return Kovan_Hash_NameNoCase("Menu"); }

// The level's record says slots 0 to 3; anything above shows nowhere.
uint32_t ShownSlot(uint32_t slot) { return std::min(slot, kBHObjectiveHiddenSlot); }

void ReportState(const Kovan_ObjectiveClientEntity& objective) {
  std::printf("objective: %u number %u state %u\n", objective.GetGuid(), objective.GetNumber(),
              objective.GetState());
  std::fflush(stdout);
}

}  // namespace

uint32_t BH_Objective_GetCurrent(uint32_t slot) {
  return slot < kBHObjectiveSlots ? g_auCurrent[slot] : kNoObjective;
}

void BH_Objective_SetCurrent(uint32_t slot, uint32_t guid) {
  if (slot < kBHObjectiveSlots) g_auCurrent[slot] = guid;
}

void BH_Objective_ClearCurrent() { std::fill(std::begin(g_auCurrent), std::end(g_auCurrent), kNoObjective); }

void BH_Objective_RestoreCurrent() {
  // Useful only after the objectives have been read, since Read sets the flag tested here. When
  // two flagged objectives share a slot, the one created later wins.
  for (const BH_Objective* objective : Objectives()) {
    if (objective->IsCurrent()) BH_Objective_SetCurrent(objective->GetSlot(), objective->GetGuid());
  }
}

BH_Objective::BH_Objective(uint32_t guid) : Kovan_ObjectiveEntity(guid) { Objectives().push_back(this); }

BH_Objective::~BH_Objective() { std::erase(Objectives(), this); }

uint32_t BH_Objective::GetTextTable() const { return MenuTable(); }

bool BH_Objective::HandleMessage(Kovan_Message* message) {
  if (message != nullptr && message->m_uId == kBHMsgObjectiveNotice) {
    Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
    return true;
  }
  return Kovan_ObjectiveEntity::HandleMessage(message);
}

void BH_Objective::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Returning here leaves the constructed values in place: slot 1, extra word 0, flag set, not
  // current.
  if (version > kRecordVersion) return;
  Kovan_ObjectiveEntity::Read(stream);
  uint32_t word = 0;
  if (version == 0) {
    stream.ReadUInt32(word).ReadUInt32(m_uSlot);
    // Version 0 has no flag word, so m_bExtraFlag stays true.
    m_uExtraWord = word == 0 ? 1 : 0;
  } else {
    stream.ReadUInt32(m_uSlot).ReadUInt32(m_uExtraWord).ReadUInt32(word);
    m_bExtraFlag = word != 0;
  }
  if (version == kRecordVersion) {
    stream.ReadUInt32(word);
    m_bCurrent = word != 0;
  }
  // A stored slot of 7 becomes 3, which the table functions ignore.
  m_uSlot = ShownSlot(m_uSlot);
}

void BH_Objective::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_ObjectiveEntity::Write(stream);
  // m_bCurrent only repeats what the last load said, while the table knows what is shown now. The
  // bounds test comes first because slot 3 has no entry.
  const bool current = m_uSlot < kBHObjectiveSlots && g_auCurrent[m_uSlot] == GetGuid();
  stream.WriteUInt32(m_uSlot)
      .WriteUInt32(m_uExtraWord)
      .WriteUInt32(m_bExtraFlag ? 1 : 0)
      .WriteUInt32(current ? 1 : 0);
}

void BH_Objective::Update() {
  // Zeroed so that the padding bytes 21 to 23 go out as 0. The offsets 12, 16 and 20 below must
  // match those in BH_ObjectiveClient::HandleMessage.
  uint8_t payload[kBHObjectiveRecordSize] = {};
  Kovan_ObjectiveNetRecord::FromEntity(*this).Store(payload);
  Kovan_StoreLittleEndian32(m_uSlot, payload + 12);
  Kovan_StoreLittleEndian32(m_uExtraWord, payload + 16);
  payload[20] = m_bExtraFlag ? 1 : 0;
  SendRecord(payload, kBHObjectiveRecordSize);
}

BH_ObjectiveClient::BH_ObjectiveClient() { Kovan_Objective_SetStateHook(&BH_Objective_OnStateChange); }

uint32_t BH_ObjectiveClient::GetTextTable() const { return MenuTable(); }

bool BH_ObjectiveClient::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ObjectiveClientEntity::HandleMessage(message);
  if (message->m_uId == kBHMsgObjectiveNotice) return true;
  Kovan_ObjectiveNetRecord record;
  if (message->m_uId != kKovanMsgObjectiveRecord ||
      !Kovan_ObjectiveNetRecord::FromPayload(*message, &record)) {
    return Kovan_ObjectiveClientEntity::HandleMessage(message);
  }
  record.ApplyTo(*this);
  // A shorter record still counts as handled: its engine part is applied and the three game fields
  // keep their last values.
  if (message->m_uLength >= kBHObjectiveRecordSize) {
    m_uSlot = ShownSlot(Kovan_LoadLittleEndian32(message->m_pPayload + 12));
    m_uExtraWord = Kovan_LoadLittleEndian32(message->m_pPayload + 16);
    m_bExtraFlag = message->m_pPayload[20] != 0;
  }
  return true;
}

void BH_Objective_OnStateChange(Kovan_ObjectiveClientEntity* objective, int created) {
  if (objective == nullptr) return;
  ReportState(*objective);
  // With created nonzero the state is only printed, and the slot keeps the objective it had.
  if (created != 0) return;
  // The hook is handed the engine's type, and only the game's class has a slot, so another kind of
  // client objective ends here.
  auto* game = dynamic_cast<BH_ObjectiveClient*>(objective);
  if (game == nullptr || game->GetState() != kKovanObjectiveReady || !game->IsActive()) return;
  BH_Objective_SetCurrent(game->GetSlot(), game->GetGuid());
}

void BH_Objective_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* objective = new (std::nothrow) BH_Objective(guid);
  if (objective != nullptr) objective->Read(record);
}

Kovan_Entity* BH_ObjectiveClient_CreateFromMessage(Kovan_Message* message) {
  // Tested before the allocation, so another message neither makes an object nor installs the
  // hook.
  if (message == nullptr || message->m_uId != kKovanMsgObjectiveRecord) return nullptr;
  return Kovan_ObjectiveClientEntity_Introduce(new (std::nothrow) BH_ObjectiveClient, message);
}
