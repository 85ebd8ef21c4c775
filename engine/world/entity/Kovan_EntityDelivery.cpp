/*
 * Routes an entity message to its object and decides what happens when that object does not exist
 * here. Server deliveries look up the destination guid. Client deliveries look up the source guid
 * and, on a miss, try the game hook, then a resend request, then a switch that may build the
 * client. Both share one depth counter, so each successful Enter needs its Leave. Two alternating
 * banks of deleted guids keep late messages from raising removed objects, and a table by type id
 * holds the field registrars.
 */
#include "engine/world/entity/Kovan_EntityDelivery.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr uint16_t kMsgAnnounce = 122;
constexpr uint16_t kMsgRecord = 123;
constexpr uint16_t kMsgEffectStateA = 171;
constexpr uint16_t kMsgEffectStateB = 172;
constexpr uint16_t kTypeViewTrigger = 35;
constexpr uint16_t kTypeInfoLabel = 70;
constexpr uint16_t kTypeCompositeEffect = 83;
constexpr uint16_t kTypeDroppedStateA = 33;
constexpr uint16_t kTypeDroppedStateB = 10;
constexpr float kDefaultReplicationInterval = 5.0f;
constexpr uint16_t kTypeObjective = 79;
constexpr uint16_t kMsgCutsceneStart = 131;
constexpr uint16_t kMsgCutsceneEvent = 132;
constexpr uint16_t kMsgGameClient = 138;

const Kovan_EntityClientFactories* g_pxFactories = nullptr;

// The engine's own type ids, 1 to 88.
constexpr uint16_t kEngineTypeCount = 89;
Kovan_EntityNetFieldsRegistrar g_apfnNetFields[kEngineTypeCount] = {};

// The factory is chosen by member pointer at compile time; no table or an empty entry answers
// null, the same as a factory that made nothing.
template <auto Member, typename... Args>
Kovan_Entity* Create(Args... args) {
  if (g_pxFactories == nullptr || g_pxFactories->*Member == nullptr) return nullptr;
  return (g_pxFactories->*Member)(args...);
}

void GiveTo(Kovan_Entity* entity, Kovan_Message* message) {
  if (entity != nullptr) entity->HandleMessage(message);
}

struct DeletedGuid {
  uint32_t m_uGuid;
};
using DeletedBank = Kovan_IdHashMap<DeletedGuid, Kovan_IdHashMap_MemberId<DeletedGuid, &DeletedGuid::m_uGuid>>;

struct DeliveryState {
  int32_t m_iDepth = 0;
  uint32_t m_uRefused = 0;
  uint32_t m_uRefusedReported = 0;
  DeletedBank m_axBanks[2];
  int32_t m_iCurrentBank = 0;
  float m_fBankTimer = 0.0f;
};

DeliveryState g_xState;

bool HasRecordFactoryType(uint16_t type) {
  return type == kTypeViewTrigger || type == kTypeInfoLabel || type == kTypeCompositeEffect;
}

// The bank holds pointers to records allocated by Kovan_Entity_RememberDeleted, so each is deleted
// before Init sets the table up again; the inner scope ends the iterator first.
void EmptyBank(DeletedBank& bank) {
  {
    DeletedBank::Iterator walk(bank, false);
    for (; walk.Current() != nullptr; walk.Next()) delete walk.Current();
  }
  bank.Init(kKovanEntityTableBucketBits, false);
}

bool ById(Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgDelete:
      // There is no client to delete here, but its guid is remembered so that a record arriving
      // late does not build the object after all.
      Kovan_Entity_RememberDeletedIfNetworked(message->m_uSource);
      return true;
    case kKovanMsgEnable:
    case kKovanMsgDisable:
      return message->m_uSourceType == kTypeDroppedStateA || message->m_uSourceType == kTypeDroppedStateB;
    case 27:
    case 28:
    case 134:
      return true;
    case kMsgAnnounce:
      return message->m_uSourceType == kTypeObjective &&
             Create<&Kovan_EntityClientFactories::CreateObjective>(message) != nullptr;
    case kMsgRecord:
      if (!HasRecordFactoryType(message->m_uSourceType)) return false;
      Create<&Kovan_EntityClientFactories::CreateFromRecord>(message->m_uSourceType, message);
      return true;
    case kMsgCutsceneStart:
    case kMsgCutsceneEvent:
      // CreateCutscene is not given the message, so the new client receives it right afterwards;
      // the message counts as taken even if none was made.
      GiveTo(Create<&Kovan_EntityClientFactories::CreateCutscene>(), message);
      return true;
    case kMsgGameClient:
      GiveTo(Kovan_EntityHooks_CreateClientForMessage138(message), message);
      return true;
    default:
      return false;
  }
}

}  // namespace

void Kovan_Entity_SetClientFactories(const Kovan_EntityClientFactories* factories) { g_pxFactories = factories; }

bool Kovan_Delivery_Enter() {
  // The test comes before the increment: at depth 20 a delivery still enters and makes it 21, and
  // the next nested one is refused. A refusal leaves the depth alone, so call Leave only after
  // true.
  if (g_xState.m_iDepth > kKovanDeliveryNestingLimit) {
    ++g_xState.m_uRefused;
    return false;
  }
  ++g_xState.m_iDepth;
  return true;
}

void Kovan_Delivery_Leave() { --g_xState.m_iDepth; }

int32_t Kovan_Delivery_GetDepth() { return g_xState.m_iDepth; }

uint32_t Kovan_Delivery_GetRefusedCount() { return g_xState.m_uRefused; }

void Kovan_Delivery_ReportRefusals() {
  // Prints only the growth since the last report: with 7 refused and 4 reported it prints 3, then
  // stays silent until the count moves again.
  if (g_xState.m_uRefused == g_xState.m_uRefusedReported) return;
  Kovan_Console_PrintfA("Entity messages: %u deliveries refused, nested too deep\n",
                        g_xState.m_uRefused - g_xState.m_uRefusedReported);
  g_xState.m_uRefusedReported = g_xState.m_uRefused;
}

bool Kovan_Entity_DeliverToServerEntity(Kovan_Message* message) {
  if (!Kovan_Net_IsHost()) return false;
  Kovan_Entity* entity = Kovan_Entity_FindServer(message->m_uDestination, true);
  // The lookup comes first, so a missing entity does not raise the depth. The handler's own answer
  // is dropped: true means that an entity received the message.
  if (entity == nullptr || !Kovan_Delivery_Enter()) return false;
  entity->HandleMessage(message);
  Kovan_Delivery_Leave();
  return true;
}

bool Kovan_Entity_DeliverToClientEntity(Kovan_Message* message) {
  // A message the game turns down answers true, so the caller sees it as dealt with.
  if (!Kovan_EntityHooks_AcceptEntityMessage(message)) return true;
  if (Kovan_Net_IsNetworked() && Kovan_Entity_IsRecentlyDeleted(message->m_uSource)) return false;
  if (!Kovan_Delivery_Enter()) return false;
  bool taken = false;
  if (Kovan_Entity* client = Kovan_Entity_FindClient(message->m_uSource, false)) {
    // A client already flagged deleted gets nothing, yet the message counts as taken, so no second
    // object is built for the same guid.
    if (!client->IsDeleted() && !Kovan_Entity_IsDestroyingAll()) client->HandleMessage(message);
    taken = true;
  } else if (!Kovan_Entity_IsDestroyingAll()) {
    // A client built during the fallback takes this guid. It goes back to 999 afterwards, or a
    // later unrelated client could take it.
    Kovan_Entity_SetPendingGuid(message->m_uSource);
    taken = Kovan_Entity_HandleClientMessage(message);
    Kovan_Entity_SetPendingGuid(kKovanGuidNone);
  }
  Kovan_Delivery_Leave();
  return taken;
}

bool Kovan_Entity_HandleClientMessage(Kovan_Message* message) {
  if (Kovan_EntityHooks_HandleClientRecord(message)) return true;
  const uint16_t id = message->m_uId;
  // For types built from records, these messages build nothing: the entity is requested again, and
  // a message 123 can then reach the record factory.
  if ((id == kMsgAnnounce || id == kMsgEffectStateA || id == kMsgEffectStateB) &&
      HasRecordFactoryType(message->m_uSourceType)) {
    Kovan_Entity_RequestResend(message->m_uSource, message->m_uSourceType);
    return true;
  }
  return ById(message);
}

int32_t Kovan_Entity_RequestResend(uint32_t guid, uint16_t type) {
  if (guid < kKovanGuidFirstEntity) return 0;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgResendRequest, 0, type, nullptr);
  if (message == nullptr) return 0;
  message->m_uDestination = guid;
  message->m_uSource = Kovan_Net_GetLocalPlayerGuid();
  return Kovan_Message_Send(message, true, true) ? 1 : 0;
}

void Kovan_Entity_InitDeletedBanks() {
  for (DeletedBank& bank : g_xState.m_axBanks) bank.Init(kKovanEntityTableBucketBits, false);
  g_xState.m_iCurrentBank = 0;
  g_xState.m_fBankTimer = 0.0f;
}

void Kovan_Entity_ReleaseDeletedBanks() {
  for (DeletedBank& bank : g_xState.m_axBanks) EmptyBank(bank);
}

void Kovan_Entity_RememberDeleted(uint32_t guid) {
  DeletedBank& bank = g_xState.m_axBanks[g_xState.m_iCurrentBank];
  // Only the current bank is checked, so a guid still held by the older bank is added again, which
  // renews its time.
  if (bank.Find(guid, false) != nullptr) return;
  DeletedGuid* record = new (std::nothrow) DeletedGuid{guid};
  if (record != nullptr && !bank.Insert(record)) delete record;
}

void Kovan_Entity_RememberDeletedIfNetworked(uint32_t guid) {
  if (Kovan_Net_IsNetworked()) Kovan_Entity_RememberDeleted(guid);
}

bool Kovan_Entity_IsRecentlyDeleted(uint32_t guid) {
  return g_xState.m_axBanks[0].Find(guid, false) != nullptr || g_xState.m_axBanks[1].Find(guid, false) != nullptr;
}

// A guid stored just after a swap survives the next one in the idle bank and goes at the second,
// near 10 s; one stored just before a swap lasts about 5 s. The timer restarts at 0, so one long
// step causes a single swap.
void Kovan_Entity_StepDeletedBanks(float realSeconds) {
  g_xState.m_fBankTimer += realSeconds;
  if (g_xState.m_fBankTimer <= kKovanDeletedBankPeriod) return;
  g_xState.m_fBankTimer = 0.0f;
  g_xState.m_iCurrentBank = 1 - g_xState.m_iCurrentBank;
  EmptyBank(g_xState.m_axBanks[g_xState.m_iCurrentBank]);
}

void Kovan_Entity_ResetDeletedBanks() {
  g_xState.m_fBankTimer = 0.0f;
  EmptyBank(g_xState.m_axBanks[0]);
  EmptyBank(g_xState.m_axBanks[1]);
  g_xState.m_iCurrentBank = 0;
}

bool Kovan_EntityTypeRegistry_SetNetFields(uint16_t entityType, Kovan_EntityNetFieldsRegistrar registrar) {
  if (entityType >= kEngineTypeCount) return false;
  g_apfnNetFields[entityType] = registrar;
  return true;
}

bool Kovan_EntityTypeRegistry_HasNetFields(uint16_t entityType) {
  return entityType < kEngineTypeCount && g_apfnNetFields[entityType] != nullptr;
}

bool Kovan_EntityTypeRegistry_RegisterNetMessage(uint16_t messageId, uint16_t entityType) {
  if (Kovan_EntityHooks_RegisterNetFields(messageId, entityType)) return true;
  const Kovan_EntityNetFieldsRegistrar registrar =
      entityType < kEngineTypeCount ? g_apfnNetFields[entityType] : nullptr;
  return registrar != nullptr && registrar(messageId, entityType);
}

float Kovan_EntityTypeRegistry_GetReplicationInterval(uint16_t messageId, uint16_t entityType) {
  const float interval = Kovan_EntityHooks_GetReplicationInterval(messageId, entityType);
  // 0 is also what a missing hook answers, so it stands for "no interval given" and 5.0 applies.
  return interval == 0.0f ? kDefaultReplicationInterval : interval;
}
