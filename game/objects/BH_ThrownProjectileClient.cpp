/*
 * Shows thrown projectiles and grenades on a client. BH_ThrownObjectClient_Create builds the
 * object from its first announcement, then passes the same message to HandleMessage, which also
 * takes the later ones. The template named in the record gives the model, its looping animation
 * and the trail, which FrameUpdate keeps on the object. Becoming stuck or being deleted runs
 * PlayThrownEffect, which stops the trail and, for a grenade, may start a camera shake.
 */
#include "game/objects/BH_ThrownProjectileClient.h"

#include <new>

#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"
#include "game/objects/BH_ThrowMessages.h"
#include "game/objects/BH_ThrownObject.h"
#include "game/player/BH_CameraShake.h"

namespace {

// Byte offsets into the 92-byte record that begins the announcement; the template hash is the one
// the server set in BindTemplate.
constexpr uint32_t kRecordTemplateOffset = 64;
constexpr uint32_t kRecordCarrierOffset = 56;
// Looping, on the upper layers.
constexpr int32_t kLoopAnimationFlags = 0x6001;
constexpr uint16_t kTrailSpawnFlags = 15;

// A grenade is in both tables, since its base constructor adds it here before its own adds it to
// g_xGrenades.
BH_GuidTable<BH_ThrownProjectileClient> g_xProjectiles;
BH_GuidTable<BH_GrenadeClient> g_xGrenades;

}  // namespace

BH_ThrownProjectileClient* BH_ThrownProjectileClient_Find(uint32_t guid) { return g_xProjectiles.Find(guid); }
BH_GrenadeClient* BH_GrenadeClient_Find(uint32_t guid) { return g_xGrenades.Find(guid); }
std::vector<BH_GrenadeClient*> BH_GrenadeClient_All() { return g_xGrenades.All(); }

BH_ThrownProjectileClient::BH_ThrownProjectileClient(const uint8_t* record) {
  SetType(kBHTypeThrownProjectile);
  g_xProjectiles.Insert(this);
  // Stepped every frame: its trail follows it.
  StartUpdating();
  // Without a record there is no template, and the model and trail code then does nothing.
  if (record == nullptr) return;
  const BH_ImageReader r{record};
  // The template is read just here, so a later announcement does not change it.
  m_pxTemplate = BH_ThrownObjectTemplate_GetOrCreate(r.Word(kRecordTemplateOffset));
  m_fStrength = r.Float(kBHThrownClientStrengthOffset);
  // Taking the flags now means the first HandleMessage sees no change, so an object that was
  // already stuck when first announced does not play the effect of sticking.
  ApplyFlags(record);
}

BH_ThrownProjectileClient::~BH_ThrownProjectileClient() {
  // This object holds the handle to its trail, so the effect has to be stopped before the handle
  // is lost.
  StopTrail();
  g_xProjectiles.Remove(this);
}

// Reads bytes past the 92-byte record, so the caller must have checked for a whole 108-byte
// announcement.
void BH_ThrownProjectileClient::ApplyFlags(const uint8_t* record) {
  m_bStuck = record[kBHThrownClientStuckOffset] != 0;
  m_bSecondFlag = record[kBHThrownClientSecondOffset] != 0;
}

// The record names the server body's model; the client shows the template's, looping.
void BH_ThrownProjectileClient::ShowTemplateModel() {
  if (m_pxTemplate == nullptr || m_pxTemplate->m_uModel == 0) return;
  // This runs for each announcement, and starting the animation again would make the loop jump.
  if (GetRenderObject().m_uModel == m_pxTemplate->m_uModel) return;
  SetAnimationTimed(m_pxTemplate->m_uModel, m_pxTemplate->m_uLoopAnimation, kLoopAnimationFlags, 0.0f,
                    Kovan_Message_GetGameTime());
}

bool BH_ThrownProjectileClient::HandleMessage(Kovan_Message* message) {
  const uint8_t* p = message->m_pPayload;
  if (message->m_uId == kKovanMsgNetRecord && p != nullptr && message->m_uLength >= kBHThrownAnnounceBytes) {
    // Taken before ApplyFlags overwrites it, to tell a change from a repeated announcement.
    const bool wasStuck = m_bStuck;
    ApplyFlags(p);
    const bool handled = BH_OwnedClientObject::HandleMessage(message);
    // Must follow the base handler, which applies the record and with it the server body's model.
    ShowTemplateModel();
    if (m_bStuck != wasStuck) {
      OnVisibilityChanged();
      if (m_bStuck) PlayThrownEffect();
    }
    return handled;
  }
  // Damage events are reported as handled here and do not reach the base class.
  if (message->m_uId == kBHMsgDamageEvent) return true;
  if (message->m_uId == kKovanMsgDelete) {
    // Takes back the hiding that HoldByThrower may have set, before the effect plays.
    if (m_bSecondFlag) SetHidden(kKovanHideByOwner, false);
    PlayThrownEffect();
  }
  return BH_OwnedClientObject::HandleMessage(message);
}

void BH_ThrownProjectileClient::FrameUpdate() {
  UpdateTrail();
  BH_OwnedClientObject::FrameUpdate();
}

// At the template's trail marker, else where the object is.
void BH_ThrownProjectileClient::UpdateTrail() {
  if (m_pxTemplate == nullptr || m_pxTemplate->m_uTrailEffect == 0) return;
  Kovan_Vector3 position = GetPositionRef();
  Kovan_Matrix33 orientation = GetOrientationRef();
  GetMarkerTransform(m_pxTemplate->m_uTrailMarker, &position, &orientation);
  Kovan_PFX_EffectTable& effects = Kovan_PFX_GetEffectTable();
  if (m_uTrail != 0) {
    effects.SetEffectTransform(&m_uTrail, position, orientation);
    return;
  }
  // Deletion stops the trail and zeroes its handle; without this test the next frame would start a
  // new one.
  if (IsDeleted()) return;
  m_uTrail = Kovan_PFX_SpawnEffect(position, orientation, m_pxTemplate->m_uTrailEffect, nullptr, kTrailSpawnFlags,
                                   GetOwner());
  // A failed spawn leaves the handle 0 and is tried again next frame. The report goes out once per
  // object, however often a trail is started.
  if (m_uTrail == 0 || m_bTrailReported) return;
  m_bTrailReported = true;
  BH_RunReport("objects: thrown object %u trails effect 0x%08x from (%.2f, %.2f, %.2f)\n", GetGuid(),
               m_pxTemplate->m_uTrailEffect, static_cast<double>(position.x), static_cast<double>(position.y),
               static_cast<double>(position.z));
}

// Softly: the trail's particles finish.
void BH_ThrownProjectileClient::StopTrail() {
  if (m_uTrail == 0) return;
  Kovan_PFX_GetEffectTable().StopEffect(m_uTrail, false);
  // Zeroing the handle makes a second call harmless, as when the destructor runs after a delete
  // message.
  m_uTrail = 0;
}

void BH_ThrownProjectileClient::PlayThrownEffect() { StopTrail(); }

BH_GrenadeClient::BH_GrenadeClient(const uint8_t* record) : BH_ThrownProjectileClient(record) {
  // Replaces the projectile type that the base constructor has just set.
  SetType(kBHTypeGrenade);
  g_xGrenades.Insert(this);
}

BH_GrenadeClient::~BH_GrenadeClient() { g_xGrenades.Remove(this); }

void BH_GrenadeClient::PlayThrownEffect() {
  const BH_ThrownObjectTemplate* t = GetTemplate();
  // The shake starts first, then the base version stops the trail.
  if (t != nullptr && t->m_uCameraShake != 0) BH_CameraShake_Start(t->m_uCameraShake, GetGuid());
  BH_ThrownProjectileClient::PlayThrownEffect();
}

namespace {

// A grenade still carried by its thrower is held by the thrower's human; the local
// player's own stays out of sight in the hand until the throw.
void HoldByThrower(BH_GrenadeClient& grenade, const uint8_t* record) {
  const uint32_t owner = grenade.GetOwner();
  BH_HumanClient* human = BH_ClientHuman_Find(owner);
  bool throwing = false;
  // The owner alone is not enough, since a grenade in flight still has one; the record's carrier
  // must be that human too.
  if (human != nullptr && human->GetGuid() == BH_ImageReader{record}.Word(kRecordCarrierOffset)) {
    human->SetHeldObject(grenade.GetGuid());
    throwing = human->IsInThrowMove();
  }
  // A grenade first announced during the throw move, or already stuck, stays visible.
  if (BH_Game_IsLocalPlayerId(owner) && !grenade.IsStuck() && !throwing)
    grenade.SetHidden(kKovanHideByOwner, true);
}

}  // namespace

Kovan_Entity* BH_ThrownObjectClient_Create(Kovan_Message* message) {
  const bool grenade = message->m_uSourceType == kBHTypeGrenade;
  const bool thrown = grenade || message->m_uSourceType == kBHTypeThrownProjectile;
  // The constructors read the record without checking its size, so the length and the pointer are
  // tested here first.
  if (message->m_uId != kKovanMsgNetRecord || !thrown || message->m_uLength < kBHThrownAnnounceBytes ||
      message->m_pPayload == nullptr)
    return nullptr;
  if (!grenade) {
    auto* projectile = new (std::nothrow) BH_ThrownProjectileClient(message->m_pPayload);
    if (projectile != nullptr) projectile->HandleMessage(message);
    return projectile;
  }
  auto* client = new (std::nothrow) BH_GrenadeClient(message->m_pPayload);
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  // The owner is known once the message has been handled, and handling it may also have deleted
  // the client, which must not then be put in a hand.
  if (!client->IsDeleted()) HoldByThrower(*client, message->m_pPayload);
  return client;
}
