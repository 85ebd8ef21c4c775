/*
 * Builds a stationary gun from its level record, gives it an agent and a sweeping stance graph,
 * and deletes it once killed. Each gun enters a guid table on construction and leaves it on
 * destruction, and the lookups read that table. The overrides wrap the base actor's steps, and
 * their order matters where the stance graph or the event links are involved. Taking and releasing
 * the gun write the user guid, which the snapshot record carries to the replicated fields.
 */
#include "game/characters/BH_SentryGun.h"

#include <cstdio>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "engine/world_types/Kovan_EntityAgent.h"
#include "engine/world_types/Kovan_RouteLinks.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/characters/BH_ActorWeaponStanceOwner.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_SentryGun> g_xSentryGuns;

constexpr uint32_t kVersionWithCone = 2;

// An absent key leaves the bit as it was, so a level record's value survives; a present one sets
// or clears it. Flags 0x1 with bit 0x8 keyed true become 0x9.
void ReadFlagBit(const Kovan_PropertySet& properties, uint32_t key, uint32_t bit, uint32_t& flags) {
  if (properties.FindEntry(key, true) == nullptr) return;
  flags = properties.GetBool(key, false) ? flags | bit : flags & ~bit;
}

}  // namespace

BH_SentryGun* BH_SentryGun_Find(uint32_t guid) { return g_xSentryGuns.Find(guid); }
int32_t BH_SentryGun_Count() { return g_xSentryGuns.Count(); }

// Kovan_ServerEntity is a virtual base, so this class, as the most derived one, has to construct
// it itself.
BH_SentryGun::BH_SentryGun(uint32_t guid)
    : Kovan_ServerEntity(guid), BH_StationaryActor(guid, kBHTypeSentryGun) {
  SetBlocksRoutes(true);
  g_xSentryGuns.Insert(this);
}

// Members are destroyed before the base class, so without the explicit reset the graph would
// outlive its owner.
BH_SentryGun::~BH_SentryGun() {
  // The graph the actor owns reads the owner this gun keeps.
  SetStanceGraph(nullptr);
  g_xSentryGuns.Remove(this);
}

// Records ---------------------------------------------------------------------------------

void BH_SentryGun::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version < 1 || version > kBHSentryRecordVersion || stream.IsInError()) return;
  BH_StationaryActor::Read(stream);
  if (version >= kVersionWithCone) {
    // Read into locals first, so a record cut short changes none of the gun's own fields. Version
    // 1 carries none of them, and version 2 lacks the flags, which then keep their present value.
    float range = 0.0f, first = 0.0f, second = 0.0f;
    stream.ReadFloat(range);
    stream.ReadFloat(first);
    stream.ReadFloat(second);
    uint32_t flags = m_uGunFlags;
    if (version == kBHSentryRecordVersion) stream.ReadUInt32(flags);
    if (stream.IsInError()) {
      Kovan_Console_PrintfA("Sentry gun %u: level record version %u ends early; its gun fields are refused\n",
                            GetGuid(), version);
      return;
    }
    m_fRange = range;
    m_fFirstConeTangent = first;
    m_fSecondConeTangent = second;
    m_uGunFlags = flags;
  }
  // The record's physics flags replace the entity's: a gun always blocks the routes it covers.
  SetBlocksRoutes(true);
  // A gun that is not yet active gets its nodes blocked in OnActivated.
  if (IsActive()) StartRouteBlocking();
}

// Writes the newest version whatever version was read; the order of the fields must match Read.
void BH_SentryGun::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHSentryRecordVersion);
  BH_StationaryActor::Write(stream);
  stream.WriteFloat(m_fRange);
  stream.WriteFloat(m_fFirstConeTangent);
  stream.WriteFloat(m_fSecondConeTangent);
  stream.WriteUInt32(m_uGunFlags);
}

void BH_SentryGun::StartRouteBlocking() {
  // A caller already collecting keeps its scratch lists.
  const bool ownScratch = !Kovan_RouteBlockScratch_Exists();
  if (!Kovan_RouteBlockScratch_Create()) return;
  RefreshRouteLinks(true);
  if (ownScratch) Kovan_RouteBlockScratch_Destroy();
  SetBlockingRouteNodes(true);
}

void BH_SentryGun::CaptureSnapshotRecord(uint8_t* record) const {
  BH_StationaryActor::CaptureSnapshotRecord(record);
  // The base class fills the record first. BH_SentryGun_AddRecordFields registers the same offset,
  // so the two must change together.
  Kovan_StoreLittleEndian32(m_uUser, record + kBHSentryUserOffset);
}

// Messages and resource ------------------------------------------------------------------

bool BH_SentryGun::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kBHMsgSentryAgentFirst && message->m_uId != kBHMsgSentryAgentSecond)
    return BH_StationaryActor::HandleMessage(message);
  // What no remote machine may ask of an actor stays refused for these two as well.
  if (!BH_ActorSenderCheck_Accepts(*message)) return true;
  // The agent gets the message before the copy is sent, and the copy keeps the original's reliable
  // setting. A refused message reaches neither, yet returns true like a handled one.
  if (Kovan_EntityAgent* agent = GetAgent()) agent->PostMessage(message);
  Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(),
                         (message->m_uFlags & kKovanMessageReliable) != 0, true);
  return true;
}

void BH_SentryGun::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_StationaryActor::ApplyProperties(properties);
  ReadFlagBit(properties, kBHSentryFirstFlagKey, kBHSentryFlagFirstKeyed, m_uGunFlags);
  ReadFlagBit(properties, kBHSentrySecondFlagKey, kBHSentryFlagSecondKeyed, m_uGunFlags);
  ReadFlagBit(properties, kBHSentryTakeableKey, kBHSentryFlagTakeable, m_uGunFlags);
  const Kovan_PropertySet* resource = GetResource();
  if (resource == nullptr || resource->FindEntry(kBHSkinModelKey, true) == nullptr) return;
  // The hash read is the fallback when the key gives no plain number. A model of 0 clears the
  // has-model flag.
  const uint32_t model = resource->GetUInt(kBHSkinModelKey, resource->GetHash(kBHSkinModelKey, 0));
  SetFlagBit(kKovanPhysHasModel, model != 0);
  SetModel(model);
}

// Life -----------------------------------------------------------------------------------

void BH_SentryGun::MakeStanceGraph() {
  if (GetStanceGraph() != nullptr) return;
  auto owner = std::unique_ptr<BH_ActorWeaponStanceOwner>(new (std::nothrow) BH_ActorWeaponStanceOwner(this));
  if (owner == nullptr) return;
  // Both objects stay local until both exist, so a failed allocation leaves no graph and a later
  // call can try again. The graph is given a raw pointer to the owner, which moving the unique_ptr
  // does not change.
  auto graph = std::unique_ptr<BH_SweepStanceGraph>(new (std::nothrow) BH_SweepStanceGraph(owner.get()));
  if (graph == nullptr) return;
  m_pxSweepOwner = std::move(owner);
  SetStanceGraph(std::move(graph));
}

void BH_SentryGun::PostLoad() {
  // Made first so that a graph is in place when the base class runs its step. The allocation can
  // fail, hence the null check before Reset.
  MakeStanceGraph();
  BH_StationaryActor::PostLoad();
  if (BH_StanceGraph* graph = GetStanceGraph()) graph->Reset();
}

void BH_SentryGun::OnActivated() {
  BH_StationaryActor::OnActivated();
  // StartRouteBlocking may have blocked the nodes already; the flag check avoids doing it twice.
  if ((GetObjectFlags() & kKovanObjBlockingRoutes) == 0) SetBlockingRouteNodes(true);
}

void BH_SentryGun::OnDeactivating() {
  BH_StationaryActor::OnDeactivating();
  if ((GetObjectFlags() & kKovanObjBlockingRoutes) != 0) SetBlockingRouteNodes(false);
}

void BH_SentryGun::OnKilled(const BH_DamageEvent& event) {
  BH_StationaryActor::OnKilled(event);
  Delete();
}

void BH_SentryGun::ReleaseFromPlayer() {
  MakeStanceGraph();
  BH_StationaryActor::ReleaseFromPlayer();
}

bool BH_SentryGun::RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  // The health test comes first, so a ray at a dead gun leaves the result untouched.
  return GetHealth() > 0.0f && BH_StationaryActor::RayTest(ray, result);
}

// Users and sounds -----------------------------------------------------------------------

void BH_SentryGun::TakeUser(uint32_t guid) {
  if ((m_uGunFlags & kBHSentryFlagTakeable) == 0) return;
  // Set before the event fires, so whatever the links trigger already reads the new user.
  m_uUser = guid;
  // The level's links hear of it while the gun still collides.
  FireEventLinks(kBHConditionSentryTaken);
  SetNoCollisions(true);
}

void BH_SentryGun::ReleaseUser() {
  m_uUser = kBHSentryNoUser;
  // Collisions return before the event, so release, like taking, is announced by a gun that
  // collides.
  SetNoCollisions(false);
  FireEventLinks(kBHConditionSentryReleased);
}

void BH_SentryGun::PlaySound(uint32_t index) {
  if (index >= static_cast<uint32_t>(kBHSentrySoundCount)) return;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSentrySound, kBHSentrySoundBytes, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(index, message->m_pPayload);
  SendMessage(message, kKovanRouteSourceClient);
}

bool BH_SentryGun_AddRecordFields(Kovan_NetReplication_FieldList& list) {
  constexpr uint8_t kGuidField = 18, kChangeDiffers = 1;
  // The user field is added only once the actor's fields have succeeded; a failure of either
  // returns false.
  return BH_ActorNetState_AddRecordFields(list, false) &&
         list.AddField("user", kGuidField, kBHSentryUserOffset, 32, 1, kChangeDiffers, 0.0f);
}

// Creation -------------------------------------------------------------------------------

BH_SentryGun* BH_SentryGun_Create(uint32_t guid) { return new (std::nothrow) BH_SentryGun(guid); }

void BH_SentryGun_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_SentryGun* gun = BH_SentryGun_Create(guid);
  if (gun == nullptr) return;
  // Read comes before the agent starts, so the agent finds the record's range, cone and flags in
  // place. A refused record still leaves the gun in the world.
  gun->Read(record);
  if (gun->GetAgent() != nullptr) gun->StartAgent();
  std::printf("humans: sentry gun %u made from its level record: range %.1f, gun flags 0x%X, user %u\n", guid,
              gun->GetRange(), gun->GetGunFlags(), gun->GetUser());
  std::fflush(stdout);
}

// The agent is tied to the gun by its guid, not by a pointer.
Kovan_EntityAgent* BH_SentryGun::CreateAgent() { return BH_AIAgent_Make(kBHAgentKindStationary, GetGuid()); }
