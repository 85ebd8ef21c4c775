/*
 * Turns damage on a glass pane into counter steps on the server and a visible break on the
 * clients. Requests come as messages or from a blast, which builds one for each pane in range;
 * both end in Shatter, which advances an element and sends the result as an outcome message. The
 * client checks the sender, then ShowHit pushes the element, breaks the pane if this hit emptied
 * it, and plays the surface's effects. Blasts find panes through a list kept by the class that the
 * server factory makes, so a pane has to come from that factory to be reached.
 */
#include "game/objects/BH_PenetrableGlass.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_RunReport.h"
#include "game/options/BH_SurfaceEffects.h"

namespace {

// The live panes of this machine, for blasts (which find other objects by their bodies;
// a pane has none of its own).
std::vector<BH_PenetrableGlass*>& Panes() {
  static std::vector<BH_PenetrableGlass*> panes;
  return panes;
}

// Keeps the pane in the blast list for as long as it lives; the entry is a plain pointer, so the
// destructor has to take it out.
class RegisteredGlass : public BH_PenetrableGlass {
 public:
  explicit RegisteredGlass(uint32_t guid) : BH_PenetrableGlass(guid) { Panes().push_back(this); }
  ~RegisteredGlass() override { std::erase(Panes(), static_cast<BH_PenetrableGlass*>(this)); }
};

void* NewServerGlass(uint32_t guid) {
  // The result travels as void*, so it is first turned into the base type; the base part of an
  // object may lie at another address than the object itself. A failed allocation stays null
  // through the cast.
  return static_cast<Kovan_FXCompositeEntity*>(new (std::nothrow) RegisteredGlass(guid));
}
void* NewClientGlass() {
  return static_cast<Kovan_FXComposite_ClientEntity*>(new (std::nothrow) BH_PenetrableGlassClient());
}

uint32_t GlassSurface() {
  static const uint32_t glass = Kovan_Hash_NameNoCase("PenetrableGlass");
  return glass;
}

// A hit names its element by the surface index the request carries; a blast names none
// and advances the whole pane.
int32_t ElementPath(int32_t surface) { return std::max(surface, 0); }

// A hit's place on the pane, held to it; a point that is not a number hits the centre.
float PaneUnit(float coordinate) { return std::isfinite(coordinate) ? std::clamp(coordinate, 0.0f, 1.0f) : 0.5f; }

BH_DamageEvent OutcomeOf(const BH_DamageRecord& request, uint32_t glass, const Kovan_FXElementAdvance& advance) {
  BH_DamageEvent event;
  event.m_uType = request.m_uType;
  event.m_auIds[0] = request.m_uAttacker;
  event.m_auIds[1] = 999;
  event.m_auIds[2] = request.m_uThirdId;
  event.m_xPosition = request.m_xPosition;
  event.m_xDirection = Kovan_Normalised(request.m_xDirection);
  event.m_xSecond = request.m_xSecond;
  event.m_uVictim = glass;
  event.m_fHealth = advance.m_fNewValue;
  // The amount is what the counter gave up, not what was asked for: a counter that goes from 30 to
  // 0 reports 30 even if the strength was 100000.
  event.m_fAmount = advance.m_fOldValue - advance.m_fNewValue;
  event.m_fPush = request.m_fPush;
  event.m_iPassThrough = request.m_iPassThrough;
  event.m_iSurface = request.m_iSurface;
  event.m_uMaterial = request.m_uMaterial;
  return event;
}

}  // namespace

uint32_t BH_Glass_SurfaceOf(uint32_t material) {
  const Kovan_RenderMaterial* found = material != 0 ? Kovan_RenderMaterial_Find(material, false) : nullptr;
  if (found != nullptr && found->m_uSurfaceSet != 0) return found->m_uSurfaceSet;
  return Kovan_RenderMaterial_GetDefaultSurfaceSet();
}

// ---- The server side -----------------------------------------------------------------------

bool BH_PenetrableGlass::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgDamageRequest) return Kovan_FXCompositeEntity::HandleMessage(message);
  BH_DamageRecord request;
  // A payload that does not parse is dropped but still counts as handled, so the composite class
  // is not offered a damage request.
  if (BH_DamageRecord::FromPayload(message->m_pPayload, message->m_uLength, &request)) Shatter(request, false);
  return true;
}

void BH_PenetrableGlass::Read(Kovan_Stream& stream) {
  // The word is only peeked at, because in an older record it belongs to the composite, whose
  // reader must still find it. A first word of 1000 is consumed here; 1001 ends the read before
  // the composite record.
  if (stream.PeekUInt32() >= kBHGlassRecordMarker) {
    uint32_t marker = 0;
    stream.ReadUInt32(marker);
    if (marker != kBHGlassRecordMarker) return;
  }
  Kovan_FXCompositeEntity::Read(stream);
}

void BH_PenetrableGlass::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHGlassRecordMarker);
  Kovan_FXCompositeEntity::Write(stream);
}

bool BH_PenetrableGlass::Shatter(const BH_DamageRecord& request, bool forced) {
  if (!IsActive()) return false;
  // Both halves are needed: a glass breaker on another surface, or another damage type on glass,
  // takes off just the request's amount.
  const bool breaker = BH_Glass_SurfaceOf(request.m_uMaterial) == GlassSurface() &&
                       request.m_uType == kBHDamageGlassBreaker;
  const float strength = forced || breaker ? kBHGlassBreakingStrength : request.m_fAmount;
  const Kovan_FXElementAdvance advance = AdvanceElement(ElementPath(request.m_iSurface), strength, true);
  if (!advance.m_bFound) return false;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageEvent, kBHDamagePayloadBytes, GetType(), nullptr);
  // The counter has already moved, so the hit counts as taken even when no message could be
  // allocated to tell the clients.
  if (message == nullptr) return true;
  OutcomeOf(request, GetGuid(), advance).ToPayload(message->m_pPayload);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
  return true;
}

BH_PenetrableGlass* BH_PenetrableGlass_Find(uint32_t guid) {
  return dynamic_cast<BH_PenetrableGlass*>(Kovan_Entity_FindServer(guid));
}

bool BH_PenetrableGlass_ApplyBlast(const BH_DamageRecord& blast, float inner, float outer,
                                   const Kovan_Vector3& centre, std::span<const uint32_t> metByBodies) {
  bool any = false;
  // A pane may go while another's outcome is handled; walk a copy.
  const std::vector<BH_PenetrableGlass*> panes = Panes();
  for (BH_PenetrableGlass* pane : panes) {
    const Kovan_Vector3 along = pane->GetPosition() - centre;
    const float distance = along.Length();
    // The negated less-than also passes over a distance that is not a number. Panes already met by
    // their bodies are left out so that one blast does not count twice.
    if (!pane->IsActive() || !(distance < outer) || std::ranges::find(metByBodies, pane->GetGuid()) != metByBodies.end())
      continue;
    // With inner 2 and outer 6, a pane at 3 takes (6 - 3) / (6 - 2) = 0.75 of the blast. If outer
    // is not above inner, a pane that got this far lies within inner, so the division is not
    // reached.
    const float share = distance <= inner ? 1.0f : (outer - distance) / (outer - inner);
    BH_DamageRecord request = blast;
    request.m_uTarget = pane->GetGuid();
    request.m_fAmount = blast.m_fAmount * share;
    request.m_fPush = blast.m_fPush * share;
    request.m_xPosition = pane->GetPosition();
    request.m_xDirection = Kovan_Normalised(along);
    request.m_xSecond = -request.m_xDirection;
    request.m_iSurface = -1;
    // Shatter stands first so that it runs for this pane even when an earlier one has already made
    // the result true.
    any = pane->Shatter(request, false) || any;
  }
  return any;
}

// ---- The client side -----------------------------------------------------------------------

bool BH_PenetrableGlassClient::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgDamageEvent || message->m_uLength == 0)
    return Kovan_FXComposite_ClientEntity::HandleMessage(message);
  BH_DamageEvent event;
  // An outcome from a sender that is not accepted, or one that does not parse, ends here as
  // handled and shows nothing.
  if (!Kovan_PlacedClient_AcceptsSender(*message) ||
      !BH_DamageEvent::FromPayload(message->m_pPayload, message->m_uLength, &event))
    return true;
  ShowHit(event);
  return true;
}

Kovan_GlassPane BH_PenetrableGlassClient::GetPane() {
  Kovan_GlassPane pane;
  pane.m_xOrientation = GetOrientationRef();
  // Steps back from the object's centre to the pane's corner, so that points on the pane measure 0
  // to 1 along each side. For a unit pane at the origin with unaligned axes left at identity, the
  // corner is (-0.5, -0.5, 0).
  pane.m_xPosition = GetPositionRef() - pane.m_xOrientation.GetColumn(0) * (0.5f * pane.m_fWidth) -
                     pane.m_xOrientation.GetColumn(1) * (0.5f * pane.m_fHeight);
  return pane;
}

void BH_PenetrableGlassClient::ScatterEffectGroup(const Kovan_GlassPane& pane, const Kovan_Vector3& direction) {
  // The break's own direction carries the copies on; the speed spreads them around it.
  constexpr float kScatterSpeed = 0.5f;
  // The box starts at 0 because the pane's position is already its corner, and it has no depth.
  const Kovan_FXGroupBox box{0.0f, pane.m_fWidth, 0.0f, pane.m_fHeight, 0.0f, 0.0f};
  Kovan_Vector3 along = direction;
  along.Normalise();
  const int32_t copies =
      Kovan_FXGroup_Spawn(GetKey(), pane.m_xPosition, pane.m_xOrientation, &box, &along, kScatterSpeed);
  if (copies > 0)
    BH_RunReport("objects: glass pane %u scatters effect group 0x%08x in %d copies\n", GetGuid(), GetKey(), copies);
}

void BH_PenetrableGlassClient::PushElement(const BH_DamageEvent& event) {
  auto* model = dynamic_cast<Kovan_FXComposite_ModelElement*>(FindElement(ElementPath(event.m_iSurface)));
  if (model == nullptr || model->GetKind() != kKovanFXModel || !Kovan_Net_IsHost()) return;
  model->Push(event.m_xDirection * event.m_fPush, event.m_xPosition);
}

void BH_PenetrableGlassClient::ShowHit(const BH_DamageEvent& event) {
  PushElement(event);
  // A hit that takes nothing from a pane already at 0 has amount 0, so it does not break the pane
  // again.
  if (event.m_fHealth <= 0.0f && event.m_fAmount > 0.0f) {
    const Kovan_GlassPane pane = GetPane();
    const Kovan_Vector3 local = event.m_xPosition - pane.m_xPosition;
    // A hit 0.25 along x from the centre of a pane 1 wide lies 0.75 from the corner and gives
    // 0.75.
    const float x = PaneUnit(Kovan_Dot(local, pane.m_xOrientation.GetColumn(0)) / pane.m_fWidth);
    const float y = PaneUnit(Kovan_Dot(local, pane.m_xOrientation.GetColumn(1)) / pane.m_fHeight);
    // A zero or non-finite direction cannot carry the shards, so the pane's z axis stands in for
    // it.
    const float aim = event.m_xDirection.LengthSquared();
    const Kovan_Vector3 direction =
        std::isfinite(aim) && aim > 0.0f ? event.m_xDirection : pane.m_xOrientation.GetColumn(2);
    const int32_t before = Kovan_Shard_LiveShards();
    Kovan_Shard_Break(pane, kBHGlassShardStrength, x, y, direction);
    BH_RunReport("objects: glass pane %u breaks into %d shards\n", GetGuid(), Kovan_Shard_LiveShards() - before);
    ScatterEffectGroup(pane, direction);
  }
  const uint32_t surface = BH_Glass_SurfaceOf(event.m_uMaterial);
  // This exit comes after the break, so a pane hit without a surface type still shatters, only
  // without particles and sound.
  if (surface == 0) return;
  BH_SurfaceEffect effect;
  effect.Load(BH_SurfaceEffects_Find(surface, event.m_uType));
  BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
  const Kovan_Vector3 normal = -event.m_xDirection;
  if (effect.m_uPrimaryPfx != 0) sink.SpawnParticles(effect.m_uPrimaryPfx, event.m_xPosition, normal);
  if (effect.m_uSecondaryPfx != 0) sink.SpawnParticles(effect.m_uSecondaryPfx, event.m_xPosition, normal);
  if (effect.m_uSound != 0) sink.PlaySound(effect.m_uSound, event.m_xPosition, 1.0f, nullptr);
}

void BH_PenetrableGlass_Install() {
  // Both sides change together: the outcomes a glass pane sends are shown by ShowHit, which
  // belongs to the glass client.
  Kovan_FXComposite_SetServerEntityFactory(NewServerGlass, true);
  Kovan_FXComposite_SetClientEntityFactory(NewClientGlass, true);
}

void BH_PenetrableGlass_Remove() {
  Kovan_FXComposite_SetServerEntityFactory(Kovan_FXComposite_NewServerEntity, true);
  Kovan_FXComposite_SetClientEntityFactory(Kovan_FXComposite_NewClientEntity, true);
}
