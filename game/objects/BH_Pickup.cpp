/*
 * Keeps the items lying in the world on the server side and the objects that show them on a
 * client. An item hash is turned into a definition from the property database, and level loading,
 * a spawn in play or a drop request gives it to a server pickup, whose frame step runs the respawn
 * wait or the lifetime. Update repeats the announcement until it is sent, then sends short taken
 * records. The client object takes item, permanence and rest transform from its first
 * announcement, and its spin is measured from that rest transform.
 */
#include "game/objects/BH_Pickup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_GuidTable.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_PropertyValues.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"

namespace {

constexpr uint32_t kKindKey = 0xC689FBB6;
constexpr uint32_t kWeaponIdKey = 0x9DB4F104;
constexpr uint32_t kKindTwoValueKey = 0xA2AC3708;
constexpr uint32_t kRadiusKey = 0xF1B85B16;
constexpr uint32_t kListKey = 0x1A0BA8EB;
constexpr uint32_t kModelKey = 0xB7823449;
constexpr uint32_t kSkinKey = 0x0035E57D;
constexpr uint32_t kWeaponMaximumKey = 0xD28F5671;
constexpr uint32_t kRecordVersion = 1;
constexpr float kDisplayDrop = 0.15f;

struct DisplayVariables {
  float m_fSpinSpeed = 2.0f;
  float m_fBobHeight = 0.0f;
  float m_fBobSpeed = 0.0f;
};
DisplayVariables g_xDisplay;

// A turn of `angle` about the second axis.
Kovan_Matrix33 TurnAboutY(float angle) {
  // Only the four x-z elements are written, so a new matrix must start as the identity for y to
  // pass through unchanged.
  Kovan_Matrix33 turn;
  const float c = std::cos(angle), s = std::sin(angle);
  turn.m[0][0] = c;
  turn.m[0][2] = s;
  turn.m[2][0] = -s;
  turn.m[2][2] = c;
  return turn;
}

BH_GuidTable<BH_Pickup> g_xPickups;
BH_GuidTable<BH_PickupClient> g_xClients;

}  // namespace

// The result is built in a local and copied at the end, so a missing set or kind key leaves `out`
// untouched.
bool BH_PickupDefinition_Make(uint32_t itemHash, BH_PickupDefinition* out) {
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHPickupCategory, itemHash);
  Kovan_PropertyVariant value;
  if (set == nullptr || !set->Lookup(kKindKey, &value)) return false;
  BH_PickupDefinition definition;
  definition.m_iKind = value.AsInt();
  if (definition.m_iKind == 0) definition.m_uItemValue = BH_Property_Word(*set, kWeaponIdKey, 0);
  if (definition.m_iKind == 2) definition.m_uItemValue = BH_Property_Word(*set, kKindTwoValueKey, 0);
  definition.m_fRadius = set->GetFloat(kRadiusKey, 0.0f);
  definition.m_fRadiusSquared = definition.m_fRadius * definition.m_fRadius;
  definition.m_uListByte = set->GetBool(kListKey, false) ? 1 : 0;
  // For kind 0 the item value is the weapon set's hash, so it must be settled before this lookup.
  // Null skips both weapon steps below.
  const Kovan_PropertySet* weapon =
      definition.m_iKind == 0 ? Kovan_PropertySet_Find(kBHWeaponCategory, definition.m_uItemValue) : nullptr;
  if (set->Lookup(kModelKey, &value)) {
    definition.m_uModel = value.AsHash();
    // A model key of 0 means the weapon's own model.
    if (definition.m_uModel == 0 && weapon != nullptr) definition.m_uModel = BH_Property_Word(*weapon, kSkinKey, 0);
  }
  if (weapon != nullptr && weapon->Lookup(kWeaponMaximumKey, &value)) definition.m_iMaximum = value.AsInt();
  *out = definition;
  return true;
}

uint32_t BH_PickupDefinition::KindHash() const {
  constexpr uint32_t kKindHashes[] = {0xD0CDC21C, 0xB735025C, 0x002DBECE};
  return m_iKind >= 0 && m_iKind < 3 ? kKindHashes[m_iKind] : 0;
}

BH_Pickup* BH_Pickup_Find(uint32_t guid) { return g_xPickups.Find(guid); }

BH_Pickup::BH_Pickup(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
  SetType(kBHTypePickup);
  SetBodyMotionType(kKovanMotionDynamic, false);
  RefuseBulletsAndBlasts();
  g_xPickups.Insert(this);
}

BH_Pickup::~BH_Pickup() { g_xPickups.Remove(this); }

void BH_Pickup::RefuseBulletsAndBlasts() {
  SetDamageTypeAccepted(kBHDamageBullet, false);
  SetDamageTypeAccepted(kBHDamageExplosive, false);
}

// Fits amount and model to the current item hash, so hash and amount must be set before the call.
// Without a definition both stay as they were.
void BH_Pickup::ApplyDefinition() {
  m_bHasDefinition = BH_PickupDefinition_Make(m_uItemHash, &m_xDefinition);
  if (!m_bHasDefinition) return;
  // A limit of 30 cuts an amount of 50 to 30 and leaves 12 alone; a limit of -1 cuts nothing.
  if (m_xDefinition.m_iKind == 0 && m_xDefinition.m_iMaximum >= 0)
    m_iAmount = std::min(m_iAmount, m_xDefinition.m_iMaximum);
  if (m_xDefinition.m_uModel == 0) return;
  m_uAnimationId = 0;
  SetModel(m_xDefinition.m_uModel);
}

void BH_Pickup::SetItem(uint32_t itemHash) {
  m_uItemHash = itemHash;
  ApplyDefinition();
}

void BH_Pickup::MarkDropped(int32_t amount) {
  m_uPickupFlags |= kBHPickupDropped;
  m_iAmount = amount;
}

// Takes the fields in the order Write puts them, so the two must change together. A version 0
// record ends before the keep byte, which is then left alone.
void BH_Pickup::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  BH_ServerObject::Read(stream);
  // The object record's mask would let them in again.
  RefuseBulletsAndBlasts();
  stream.ReadUInt32(m_uItemHash).ReadFloat(m_fRespawnDelay).ReadInt32(m_iAmount).ReadInt32(m_iValueA);
  // The flags include the taken bit, but the time already waited is not in the record, so a pickup
  // created as taken waits its full delay again.
  stream.ReadUInt32(m_uPickupFlags);
  if (version >= 1) stream.ReadUInt8(m_uKeep);
  ApplyDefinition();
  // An item without a definition lies there for good: nobody can take it.
  if (!m_bHasDefinition) {
    BH_RunReport("objects: pickup %u: item 0x%08X has no definition; nobody can take it\n", GetGuid(), m_uItemHash);
  } else {
    BH_RunReport("objects: pickup %u offers %d of item 0x%08X (kind %d, 0x%08X) within %.2f\n", GetGuid(), m_iAmount,
                 m_uItemHash, m_xDefinition.m_iKind, m_xDefinition.m_uItemValue, m_xDefinition.m_fRadius);
  }
}

void BH_Pickup::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  BH_ServerObject::Write(stream);
  stream.WriteUInt32(m_uItemHash).WriteFloat(m_fRespawnDelay).WriteInt32(m_iAmount).WriteInt32(m_iValueA);
  stream.WriteUInt32(m_uPickupFlags).WriteUInt8(m_uKeep);
}

void BH_Pickup::StoreRestTransform() {
  m_xRestPosition = GetPosition();
  m_xRestOrientation = GetOrientation();
}

void BH_Pickup::Take() {
  // Only the respawn bit keeps the object; without it the pickup is deleted and no wait starts.
  if ((m_uPickupFlags & kBHPickupRespawns) == 0) {
    DeleteAndBroadcast();
    return;
  }
  m_uPickupFlags |= kBHPickupTaken;
  m_fTakenTime = 0.0f;
  if (m_pxBody != nullptr) {
    m_pxBody->ClearMotion();
    m_pxBody->SetDisabled(true);
  }
}

void BH_Pickup::Respawn() {
  m_uPickupFlags &= ~kBHPickupTaken;
  m_fTakenTime = 0.0f;
  SetTransform(m_xRestPosition, m_xRestOrientation, false);
  // In a multiplayer game the body stays disabled, which makes ComeToRest return at once, so the
  // item stays at its rest transform.
  if (m_pxBody != nullptr && Kovan_EntityHooks_IsSinglePlayer()) m_pxBody->SetDisabled(false);
}

// A taken pickup only counts towards its respawn, so its lifetime stands still meanwhile.
// Otherwise a negative lifetime is permanent, 0 does nothing and a positive one counts down to
// deletion.
void BH_Pickup::Step(float seconds) {
  if ((m_uPickupFlags & kBHPickupTaken) != 0) {
    m_fTakenTime += seconds;
    if (m_fTakenTime > m_fRespawnDelay) Respawn();
    return;
  }
  if (m_fLifetime < 0.0f) return ComeToRest();
  if (m_fLifetime == 0.0f) return;
  m_fLifetime -= seconds;
  if (m_fLifetime > 0.0f) return;
  // At -1 a further Step takes the permanent branch and does not delete a second time.
  m_fLifetime = -1.0f;
  DeleteAndBroadcast();
}

// A permanent pickup of a multiplayer game, once it sleeps or lies on the ground, lies
// level and still for good: no machine's copy drifts from it.
void BH_Pickup::ComeToRest() {
  // The disabled test makes the levelling happen once, not on each step.
  if (Kovan_EntityHooks_IsSinglePlayer() || m_pxBody == nullptr || m_pxBody->IsDisabled()) return;
  if (!m_pxBody->IsAsleep() && !m_pxBody->IsOnGround()) return;
  m_pxBody->SetDisabled(true);
  SetOrientation(BH_Pickup_Levelled(GetOrientation()));
}

Kovan_Matrix33 BH_Pickup_Levelled(const Kovan_Matrix33& orientation) {
  // Rounding can push the element just past 1, where asin gives NaN, hence the clamp.
  const float pitch = std::asin(std::clamp(orientation.m[1][2], -1.0f, 1.0f));
  // For a second row of (0.6, 0.8, 0) pitch is 0 and roll about 0.644; unroll turns the row into
  // (0.48 - 0.48, 0.36 + 0.64, 0) = (0, 1, 0).
  const float roll = std::atan2(orientation.m[1][0], orientation.m[1][1]);
  // The second row is that of the turn Rx(-pitch) Rz(roll); turned back by its inverse,
  // Rz(-roll) Rx(pitch), the row becomes (0, 1, 0).
  Kovan_Matrix33 unroll, unpitch;
  const float cr = std::cos(roll), sr = std::sin(roll), cp = std::cos(pitch), sp = std::sin(pitch);
  unroll.m[0][0] = cr;
  unroll.m[0][1] = sr;
  unroll.m[1][0] = -sr;
  unroll.m[1][1] = cr;
  unpitch.m[1][1] = cp;
  unpitch.m[1][2] = -sp;
  unpitch.m[2][1] = sp;
  unpitch.m[2][2] = cp;
  // Roll is undone first: that gathers the row's first two elements into the second, which the
  // pitch turn then joins with the third into 1.
  return orientation.Multiply(unroll).Multiply(unpitch);
}

void BH_Pickup::FrameUpdate() {
  BH_ServerObject::FrameUpdate();
  Step(Kovan_Time_GetClock().gameDelta);
}

void BH_Pickup::FillAnnouncement(uint8_t* extra) const {
  // Clearing first sends the bytes not set here as 0. Offsets 1 and 4 are payload bytes 93 and 96,
  // where the client reads them. A lifetime of exactly 0 does not count as permanent.
  std::memset(extra, 0, kBHPickupAnnounceBytes - kBHNetRecordBytes);
  extra[1] = m_fLifetime < 0.0f ? 1 : 0;
  Kovan_StoreLittleEndian32(m_uItemHash, extra + 4);
}

void BH_Pickup::SendToMachine(uint32_t playerGuid, bool reliable) {
  BH_AnnounceToMachine(*this, kBHPickupAnnounceBytes, playerGuid, reliable, [this](uint8_t* payload) {
    FillNetworkRecord(payload);
    FillAnnouncement(payload + kBHNetRecordBytes);
  });
}

// The first record is the announcement, so that this machine's client object (and those
// of the machines already in the session) is made from it; later ones are updates.
void BH_Pickup::Update() {
  if (!m_bAnnounced) {
    uint8_t extra[kBHPickupAnnounceBytes - kBHNetRecordBytes];
    FillAnnouncement(extra);
    // A failed send leaves the flag false, so the next Update tries the announcement again before
    // any taken record goes out.
    m_bAnnounced = SendNetworkRecord(kBHMsgAnnounce, sizeof(extra), extra, kKovanRouteSourceClient);
    return;
  }
  const uint8_t taken[kBHPickupUpdateBytes - kBHNetRecordBytes] = {
      static_cast<uint8_t>((m_uPickupFlags & kBHPickupTaken) != 0 ? 1 : 0), 0, 0, 0};
  SendNetworkRecord(kKovanMsgNetRecord, sizeof(taken), taken, kKovanRouteSourceClient);
}

bool BH_Pickup::HandleMessage(Kovan_Message* message) {
  if (message->m_uId == kKovanMsgResendRequest) {
    SendToMachine(message->m_uSource, true);
    return true;
  }
  return BH_ServerObject::HandleMessage(message);
}

// No pointer is handed back; the pickup is found through the table its constructor entered it in.
// The rest transform copies the current one, so it must follow Read.
void BH_Pickup_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Pickup* pickup = new (std::nothrow) BH_Pickup(guid);
  if (pickup == nullptr) return;
  pickup->Read(record);
  pickup->StoreRestTransform();
}

BH_Pickup* BH_SpawnPickup(uint32_t guid, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                          const Kovan_Vector3& velocity, uint32_t itemHash, float lifetime) {
  constexpr float kHoldHeight = 1.4f;
  // The client object takes a hash of 0 to mean that no announcement has come yet, so 0 cannot
  // name an item. An unknown hash still gives a pickup, without a definition.
  if (itemHash == 0) return nullptr;
  BH_Pickup* pickup = new (std::nothrow) BH_Pickup(guid);
  if (pickup == nullptr) return nullptr;
  pickup->SetItem(itemHash);
  // y grows downwards, so a point at y = 10 puts the item at 8.6, and that raised place becomes
  // the rest position. The respawn bit is not set, so Take deletes such a pickup.
  pickup->SetTransform({position.x, position.y - kHoldHeight, position.z}, orientation, false);
  pickup->SetVelocity(velocity);
  pickup->StoreRestTransform();
  pickup->SetLifetime(lifetime);
  return pickup;
}

BH_Pickup* BH_SpawnDroppedPickup(const uint8_t* payload, uint32_t length) {
  constexpr uint32_t kDropRequestBytes = 44;
  // The amount, the last field, starts at 40 and takes 4 bytes, so a shorter payload is refused
  // before any read.
  if (payload == nullptr || length < kDropRequestBytes) return nullptr;
  const BH_ImageReader request{payload};
  // The hand's angles about x, y and z.
  const Kovan_Vector3 hand = request.Vector(24);
  const float angles[3] = {hand.x, hand.y, hand.z};
  BH_Pickup* pickup = BH_SpawnPickup(Kovan_Entity_NextGuid(), request.Vector(0), Kovan_Matrix33::FromEuler(angles),
                                     {}, request.Word(36), -1.0f);
  if (pickup != nullptr) pickup->MarkDropped(request.Int(40));
  return pickup;
}

BH_PickupClient* BH_PickupClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

void BH_Pickups_RegisterVariables() {
  constexpr float kMost = 100.0f;
  Kovan_Console_RegisterFloatVar(u"BH.Pickups.SpinSpeed", &g_xDisplay.m_fSpinSpeed, 0.0f, kMost, 0, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Pickups.BobHeight", &g_xDisplay.m_fBobHeight, 0.0f, kMost, 0, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Pickups.BobSpeed", &g_xDisplay.m_fBobSpeed, 0.0f, kMost, 0, 0);
}

void BH_Pickup_ForEach(void (*visit)(BH_Pickup& pickup)) {
  g_xPickups.Walk([visit](BH_Pickup& pickup) {
    visit(pickup);
    return false;
  });
}

void BH_PickupClient_ForEach(void (*visit)(BH_PickupClient& pickup)) {
  g_xClients.Walk([visit](BH_PickupClient& pickup) {
    visit(pickup);
    return false;
  });
}

float BH_Pickups_GetSpinSpeed() { return g_xDisplay.m_fSpinSpeed; }

BH_PickupClient::BH_PickupClient() {
  SetType(kBHTypePickup);
  g_xClients.Insert(this);
  StartUpdating();
}

void BH_PickupClient::FrameUpdate() {
  BH_ClientObject::FrameUpdate();
  // Spin and bob add up frame time, while the glow follows the game time itself, so pickups seen
  // together pulse together.
  StepDisplay(Kovan_Time_GetClock().gameDelta, Kovan_Message_GetGameTime());
}

float BH_Pickup_GlowAt(float time, uint32_t itemHash) {
  constexpr float kTwoPi = 6.2831855f, kHalfPi = 1.5707964f;
  constexpr float kRate = 6.6f, kStretch = 1.4285715f, kMost = 10.0f;
  constexpr uint32_t kFaintItem = 0xCDCA69D5;
  // The product wraps every 0.95 seconds; stretched by 10/7, t passes a full sine period after 70%
  // of that, and the remainder is dark.
  const float t = std::fmod(time * kRate, kTwoPi) * kStretch;
  if (t > kTwoPi) return 0.0f;
  const float strength = itemHash == kFaintItem ? 0.2f : 1.0f;
  // The quarter-period shift starts the burst at the sine's lowest point: t = 0 gives -2, clamped
  // to 0, t = pi/2 gives 1 and t = pi the peak of 4, or 0.8 for the faint item.
  return std::clamp((std::sin(t - kHalfPi) * 3.0f + 1.0f) * strength, 0.0f, kMost);
}

void BH_PickupClient::StepDisplay(float seconds, float time) {
  m_fGlow = BH_Pickup_GlowAt(time, m_uItemHash);
  if (m_fGlow > 0.0f && !m_bGlowReported) {
    m_bGlowReported = true;
    BH_RunReport("objects: pickup %u glows at %.2f\n", GetGuid(), static_cast<double>(m_fGlow));
  }
  // The glow is set before this test, so it also runs for taken and single-player pickups.
  // m_bPermanent turns true only in the message call that also stores the rest transform, so the
  // steps below have one.
  if (!m_bPermanent || m_bTaken || Kovan_EntityHooks_IsSinglePlayer()) return;
  if (!m_bPivotSought) SeekPivot();
  StepSpin(seconds);
}

// Once: the model's "spin" marker as it rests becomes the point it turns about, so an item
// whose origin is at one end turns about its middle.
void BH_PickupClient::SeekPivot() {
  // Set before the search, so a model without the marker is not searched each frame; it keeps a
  // zero offset and turns about its own origin.
  m_bPivotSought = true;
  m_xPivot = m_xRestPosition;
  Kovan_Vector3 marker;
  if (!GetMarkerTransform(Kovan_Hash_NameNoCase("spin"), &marker, nullptr)) return;
  m_xPivot = marker;
  // A marker at x = 5.3 and a rest at x = 5 give an offset of -0.3; half a turn later it is +0.3
  // and the origin stands at 5.6.
  m_xDisplayOffset = m_xRestPosition - marker;
  BH_RunReport("objects: pickup %u spins about its marker at (%.2f, %.2f, %.2f)\n", GetGuid(),
               static_cast<double>(marker.x), static_cast<double>(marker.y), static_cast<double>(marker.z));
}

void BH_PickupClient::StepSpin(float seconds) {
  const float step = seconds * g_xDisplay.m_fSpinSpeed;
  m_fSpinAngle += step;
  m_fBobAngle += seconds;
  // Offset and orientation advance by the same step, so the marker's point stays put while the
  // model swings round it.
  m_xDisplayOffset = TurnAboutY(step).MultiplyVector(m_xDisplayOffset);
  m_xDisplayOffset.y = -kDisplayDrop;
  // cos + 1 runs from 0 to 2, so the bob runs from 0 to the full height, over about 6.28 seconds.
  // The default height of 0 gives none.
  const float bob = (std::cos(m_fBobAngle) + 1.0f) * g_xDisplay.m_fBobHeight * 0.5f;
  const Kovan_Vector3 position{m_xPivot.x + m_xDisplayOffset.x, m_xRestPosition.y - kDisplayDrop - bob,
                               m_xPivot.z + m_xDisplayOffset.z};
  SetTransform(position, TurnAboutY(m_fSpinAngle).Multiply(m_xRestOrientation));
}

BH_PickupClient::~BH_PickupClient() { g_xClients.Remove(this); }

bool BH_PickupClient::HandleMessage(Kovan_Message* message) {
  const uint8_t* p = message->m_pPayload;
  if (message->m_uId == kKovanMsgNetRecord && p != nullptr && message->m_uLength >= kBHPickupUpdateBytes) {
    m_bTaken = p[kBHNetRecordBytes] != 0;
    // There is no return here: the message goes on to the base class as well.
    SetHiddenByServer(m_bTaken);
  } else if (message->m_uId == kBHMsgAnnounce && p != nullptr && message->m_uLength >= kBHPickupAnnounceBytes) {
    // Later announcements apply their snapshot but leave the rest transform alone, because pivot
    // and spin are built on the first one.
    const bool first = m_uItemHash == 0;
    if (first) {
      m_uItemHash = Kovan_LoadLittleEndian32(p + kBHNetRecordBytes + 4);
      m_bPermanent = p[kBHNetRecordBytes + 1] != 0;
    }
    ApplySnapshot(p, message->m_uLength, message->m_fTime, true);
    if (first) {
      m_xRestPosition = GetPositionRef();
      m_xRestOrientation = GetOrientationRef();
    }
    return true;
  }
  return BH_ClientObject::HandleMessage(message);
}

Kovan_Entity* BH_PickupClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypePickup) return nullptr;
  BH_PickupClient* client = new (std::nothrow) BH_PickupClient();
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
