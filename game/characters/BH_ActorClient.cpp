/*
 * Runs the client half of an actor: it is made from an announcement, kept up to date by messages
 * and advanced every frame. The constructor enters each object in a table by which the rest of the
 * game finds it, and the destructor takes it out. Messages go to the moves first, then to the
 * cases here, then to the base class. The frame update runs the moves, lets the body follow the
 * history, and only then limits the aim. The remaining methods answer queries about eyes,
 * ammunition and flags, and draw a position readout for the local player's actor.
 */
#include "game/characters/BH_ActorClient.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_TimedRequest.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_ServerObject.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

BH_GuidTable<BH_ActorClient> g_xClients;

// World y grows downward: the eyes of an actor without the marker are 1.5 above its place.
constexpr float kEyeHeight = 1.5f;

bool IsActorType(uint16_t type) { return type == 0x802C || BH_Character_IsCharacterType(type); }

}  // namespace

BH_ActorClient* BH_ClientActor_Find(uint32_t guid) { return g_xClients.Find(guid); }
int32_t BH_ClientActor_Count() { return g_xClients.Count(); }
std::vector<BH_ActorClient*> BH_ClientActor_All() { return g_xClients.All(); }

BH_ActorClient::BH_ActorClient(uint16_t typeWord) : m_uTypeWord(typeWord) {
  SetType(typeWord);
  SetPropertyHashes(GetPropertySetHash(), kBHActorCategory);
  g_xClients.Insert(this);
  // The allocation may fail and leave this null, so the code here tests it before each use and the
  // actor then works without moves.
  m_pxMoves.reset(new (std::nothrow) BH_ActorMoves(this));
  StartUpdating();
}

// From here on frames and messages pass the moves by, and IsPlaced answers true.
void BH_ActorClient::ReleaseMoves() { m_pxMoves.reset(); }

BH_ActorClient::~BH_ActorClient() { g_xClients.Remove(this); }

// The order matters: the aim limits read the actor's position and orientation when they are
// called, so they come after the moves and the body have had their turn.
void BH_ActorClient::FrameUpdate() {
  BH_ClientObject::FrameUpdate();
  if (m_pxMoves != nullptr) m_pxMoves->Update(Kovan_Time_GetClock().gameDelta);
  FollowHistoryWithBody();
  ScanPickups();
  LimitAimDirection();
  LimitAimPoint();
  UpdateKillMove();
}

// Only the code is handed on to be filled in; direction and category stay as the caller set them.
bool BH_ActorClient::TestKillMoveLineOfSight(uint32_t target, const Kovan_Vector3& offset, uint32_t* direction,
                                             int32_t* category, int32_t* code) const {
  (void)direction;
  (void)category;
  return BH_KillMoves_LineOfSight(*this, target, offset, code);
}

// False only while the current move is the one with this name hash; an actor without moves, or
// with no current move, counts as placed.
bool BH_ActorClient::IsPlaced() const {
  constexpr uint32_t kPlacingMove = 0x686B8AFE;
  const Kovan_Move* move = m_pxMoves != nullptr ? m_pxMoves->GetController().GetCurrentMove() : nullptr;
  return move == nullptr || move->GetNameHash() != kPlacingMove;
}

// With bit 11 clear the answer is true. With it set the answer is false, except for an actor
// controlled here while the level is a demo level or damage is suspended.
bool BH_ActorClient::ActorFlagQuery() const {
  constexpr uint32_t kReplicatedBit11 = 1u << 11;
  if ((m_uStateFlags & kReplicatedBit11) == 0) return true;
  if (!IsControlled()) return false;
  const BH_DamageRules& rules = BH_ServerObject_GetDamageRules();
  return rules.IsDemoLevel() || rules.IsDamageSuspended();
}

// Gives the eyes, not the actor's place, and never fails. Without an instance or its marker, a
// place at y 2.0 gives eyes at y 0.5.
bool BH_ActorClient::GetPosition(Kovan_Vector3* position) {
  static const uint32_t kEyes = Kovan_Hash_NameNoCase("eyes");
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  Kovan_Matrix33 orientation;
  if (instance != nullptr && instance->GetMarkerTransform(kEyes, position, &orientation, true)) return true;
  *position = GetPositionRef();
  position->y -= kEyeHeight;
  return true;
}

// Only a rise is passed on: from 40 to 55 OnHealed gets 15, while a fall or an equal value does
// nothing.
void BH_ActorClient::OnHealthChanged(float health) {
  // Called before the new health is stored, so GetHealth is still the one shown.
  const float gained = health - GetHealth();
  if (gained > 0.0f) OnHealed(gained);
}

// Relies on the stored health still being the old one, so that adding the amount prints the new
// value: 40 plus 15 shows 55.
void BH_ActorClient::OnHealed(float amount) {
  if (!IsControlled() || !BH_ActorRules_Get().IsLocalPlayerActor(GetGuid())) return;
  std::printf("characters: %u heals by %.2f to %.2f\n", GetGuid(), amount, GetHealth() + amount);
  std::fflush(stdout);
}

// Both counts start at zero, which is the answer without an inventory or a selected weapon. The
// carried count is looked up by ammunition kind, not by weapon, and rounded to the nearest whole
// number, so 29.6 shows as 30.
void BH_ActorClient::GetWeaponCounts(int32_t* loaded, int32_t* carried) const {
  *loaded = *carried = 0;
  const BH_ActorItem* weapon =
      m_pxInventory != nullptr ? m_pxInventory->Weapons().GetSelectedItem() : nullptr;
  if (weapon == nullptr) return;
  *loaded = weapon->GetClip();
  *carried = static_cast<int32_t>(std::lround(m_pxInventory->GetAmmo(weapon->GetAmmoKind())));
}

bool BH_ActorClient::ShowsDebugTransform() const {
  return IsControlled() && BH_ActorRules_Get().IsLocalPlayerActor(GetGuid()) &&
         Kovan_Console_GetVarBoolA("BH.Player.ShowPosition");
}

std::vector<BH_DebugTextLine> BH_ActorClient::GetDebugTransformLines(float screenWidth, float lineHeight) {
  constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  const Kovan_Vector3& p = GetPositionRef();
  float angles[3];
  GetOrientationRef().ToEuler(angles);
  char position[96];
  std::snprintf(position, sizeof(position), "Position: %.3f, %.3f, %.3f", p.x, p.y, p.z);
  char orientation[96];
  std::snprintf(orientation, sizeof(orientation), "Orientation: %.3f, %.3f, %.3f", angles[0] * kDegrees,
                angles[1] * kDegrees, angles[2] * kDegrees);
  // The text ends one line height in from the right edge. For a width of 1920 and a line height of
  // 20, x is 1900 and the two lines stand at y 40 and 60.
  const float x = screenWidth - lineHeight;
  return {{x, 2.0f * lineHeight, kWhite, position}, {x, 3.0f * lineHeight, kWhite, orientation}};
}

void BH_ClientActor_DrawDebugTransforms() {
  // Right-aligned at x, the line's foot at y.
  constexpr uint32_t kFlags = kKovanFontFormat | kKovanFontBottom | kKovanFontRight;
  // Tested before the loop, so with the variable off no actor is visited and no batch is flushed.
  if (!Kovan_Console_GetVarBoolA("BH.Player.ShowPosition")) return;
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  for (BH_ActorClient* actor : g_xClients.All()) {
    if (!actor->ShowsDebugTransform()) continue;
    for (const BH_DebugTextLine& line : actor->GetDebugTransformLines(width, Kovan_Font_GetLineHeight()))
      Kovan_Font_PrintScaledA(line.m_fX, line.m_fY, 1.0f, line.m_uColour, kFlags, "%s", line.m_sText.c_str());
  }
  Kovan_PC_FlushBatches();
}

bool BH_ActorClient::HandleMessage(Kovan_Message* message) {
  // A message the moves take goes no further, so the cases below never see it.
  if (m_pxMoves != nullptr && m_pxMoves->HandleMessage(*message)) return true;
  const bool record = message->m_uId == kKovanMsgNetRecord || message->m_uId == kBHMsgAnnounce;
  // A refused record still returns true: it counts as handled and does not fall through to the
  // base class.
  if (record && !BH_SenderCheck_IsFromHostOrSelf(message->m_iSenderMachine, Kovan_Net_IsHost())) {
    Kovan_Console_PrintfA("Client actor %u: record %u from machine %d refused (host only)\n", GetGuid(),
                          message->m_uId, message->m_iSenderMachine);
    return true;
  }
  switch (message->m_uId) {
    case kKovanMsgNetRecord:
      ApplyActorSnapshot(message->m_pPayload, message->m_uLength, message->m_fTime);
      return true;
    case kBHMsgAnnounce: {
      Kovan_BufferStream stream(message->m_pPayload, message->m_uLength);
      ReadState(stream);
      return true;
    }
    case kBHMsgPickupCollected:
      TakeCollectedPickup(*message);
      return true;
    case kBHMsgKillMoveStart:
      BH_KillMoves_TakeStart(*this, *message);
      return true;
    case kBHMsgKillMoveRefused:
      BH_KillMoves_TakeRefusal(*this, *message);
      return true;
    case kBHMsgKillMovePerform:
      // Asked on this machine, or handed on by the host.
      if (BH_SenderCheck_IsFromHostOrSelf(message->m_iSenderMachine, Kovan_Net_IsHost())) BH_KillMoves_Request(*this);
      return true;
    case kBHMsgSkinAnimation:
      // Noted before the length is checked, so a message too short to apply still appears in the
      // list.
      NotePresentation(message->m_uId);
      if (message->m_pPayload != nullptr && message->m_uLength >= kBHTimedRequestBytes)
        TakeTimedRequest(BH_TimedRequest_Decode(message->m_pPayload));
      return true;
    case kBHMsgClientEffect:
      NotePresentation(message->m_uId);
      if (message->m_pPayload != nullptr && message->m_uLength >= kBHSkinStateBytes)
        ApplySkinState(message->m_pPayload[0], message->m_pPayload[1], message->m_pPayload[2]);
      return true;
    default:
      return BH_ClientObject::HandleMessage(message);
  }
}

// Keeps the latest ids in order of arrival. The oldest is dropped before the new one is added, so
// the list never grows past its limit.
void BH_ActorClient::NotePresentation(uint16_t id) {
  if (m_auPresentation.size() == kBHPresentationKept) m_auPresentation.erase(m_auPresentation.begin());
  m_auPresentation.push_back(id);
}

// Returns null for any message but an announcement of an actor type, and when memory runs out.
// Otherwise the source type decides between the character client and the plain one.
Kovan_Entity* BH_ActorClient_Create(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce || !IsActorType(message->m_uSourceType)) return nullptr;
  const uint16_t type = message->m_uSourceType;
  BH_ActorClient* client = BH_Character_IsCharacterType(type) ? new (std::nothrow) BH_CharacterClient(type)
                                                              : new (std::nothrow) BH_ActorClient(type);
  if (client == nullptr) return nullptr;
  // The announcement that caused the creation also goes through the new object's own handler,
  // which reads the state from it; the guid is printed only after that.
  client->HandleMessage(message);
  std::printf("characters: client actor %u (type 0x%04X) made\n", client->GetGuid(), message->m_uSourceType);
  std::fflush(stdout);
  return client;
}
