/*
 * Binds a registered player object to a character id and runs both halves of its frame: with a
 * live character view, input, model, proximity devices and prompt; without one, the follow camera
 * and the road back to a character. The id changes through SetControlledCharacter, called from a
 * network message or, in single player, from the scan for a character the level placed; that call
 * also hands the input between character and follow camera. Losing the character in multiplayer
 * sets the respawn delay, which the per-frame update counts down and which gates the spawn
 * requests. The screen text is one record per process: the receive function fills it, and DrawHud
 * shows it and runs its time out.
 */
#include "game/player/BH_LocalPlayer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "game/hud/BH_PlayerRadar.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/player/BH_PlayerControllerScript.h"
#include "game/player/BH_PlayerServices.h"
#include "game/player/BH_ProximityDevices.h"
#include "game/player/BH_UseTargets.h"
#include "game/world/BH_GameFlowLink.h"
#include "game/world/BH_WorldServices.h"

namespace {

constexpr uint32_t kHumanFlagAltRespawnA = 0x2000;
constexpr uint32_t kHumanFlagAltRespawnB = 0x4000;
constexpr uint32_t kHumanFlagPickUpRequested = 0x1000;
// The requests dropped from a character whose health is 0 or below, in place of running his input.
constexpr uint32_t kActionRequestMask = 0x9BC4;
constexpr uint32_t kModelAttachmentFlags = 0x32000000;
constexpr uint32_t kScreenTextFont = 0x87A8A0F4;
constexpr uint32_t kScreenTextFlags = 0x85;
constexpr uint32_t kItemCategory = 0xFE9347E4;
constexpr uint32_t kItemHudValueKey = 0xD3D4AD1E;
constexpr int32_t kPromptCandidates = 3;
constexpr int32_t kActionSpawn = 9;
constexpr int32_t kActionPause = 10;
constexpr int32_t kActionScoreboard = 11;
constexpr const char16_t* kKillMeName = u"BH.Player.KillMe";

struct RegistryTraits {
  static uint32_t GetId(const BH_LocalPlayer& player) { return player.GetGuid(); }
  static bool IsDeleted(const BH_LocalPlayer& player) { return player.IsDeleted(); }
  static bool IsTeardownActive() { return false; }
};
using Registry = Kovan_IdHashMap<BH_LocalPlayer, RegistryTraits>;

// The statics are initialised in order on the first call, so Init has run exactly once before a
// caller can insert or look up. Going through this function, not a global, keeps that true
// whatever the start-up order.
Registry& Players() {
  static Registry players;
  static const bool ready = players.Init(2, false);
  (void)ready;
  return players;
}

// Written by BH_ScreenText_Receive, cleared when a local player is constructed, and aged by
// DrawHud; a new text replaces the one still showing.
BH_ScreenTextRecord g_xScreenText;
bool g_bSpawnPermitted = false;
void (*g_pfnDestroyed)(const BH_LocalPlayer*) = nullptr;

BH_PlayerServices& Services() { return BH_PlayerServices_Get(); }
float GameStep() { return Kovan_Time_GetClock().gameDelta; }

// Lowest byte first whatever the machine's own order: 0x809B becomes 9B 80 00 00. GetWord reads
// the same order back.
void PutWord(uint8_t* out, uint32_t value) {
  for (int b = 0; b < 4; ++b) out[b] = static_cast<uint8_t>(value >> (8 * b));
}

uint32_t GetWord(const uint8_t* in) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by
  // 24 would run into the sign bit.
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

float GetFloat(const uint8_t* in) {
  const uint32_t bits = GetWord(in);
  float value = 0.0f;
  // Copying the bits gives the float without a pointer cast, so the payload needs no alignment and
  // no aliasing rule is broken.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// A colour component 0..1 as a byte; values from the wire outside the range are held to it.
uint32_t ColourByte(float component) {
  // 0.5 scales to 127.5 and rounds to 128.
  const float scaled = component * 255.0f;
  // Written as a negated test so that a NaN, which fails every comparison, also gives 0 and never
  // reaches lround.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint32_t>(std::lround(scaled));
}

uint32_t LocalPlayerCharacterId() {
  const BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  return player != nullptr ? player->GetControlledCharacter() : kKovanGuidNone;
}

// The character of whoever killed the player last; 999 for none or himself.
uint32_t KillerCharacterOf(uint32_t player) {
  const uint32_t killer = BH_Multiplayer_LastKillerOf(player);
  if (killer == player) return kKovanGuidNone;
  const BH_PlayerEntityClient* entity = BH_PlayerEntityClient_Find(killer);
  return entity != nullptr ? entity->GetCharacter() : kKovanGuidNone;
}

// Returns true on every path, also when no message could be allocated; in that case nothing is
// sent.
bool KillMe(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.KillMe\n");
    Kovan_Console_PrintfA("    Kill the local player and respawn.\n");
    return true;
  }
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgKillRequest, 4, 0, nullptr);
  if (message == nullptr) return true;
  // The character is named as its own killer: in a match the death scores as a suicide.
  const uint32_t character = LocalPlayerCharacterId();
  PutWord(message->m_pPayload, character);
  message->m_uDestination = message->m_uSource = character;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
  return true;
}

}  // namespace

BH_ScreenTextRecord& BH_ScreenText_Get() { return g_xScreenText; }

bool BH_ScreenText_Receive(const uint8_t* payload, uint32_t length) {
  // 136 bytes are 100 of text, 16 of rectangle, 4 of time and 16 of colour. The length is checked
  // before the first write, so a short payload leaves the old text whole.
  if (payload == nullptr || length < kBHScreenTextBytes) return false;
  std::memcpy(g_xScreenText.m_acText, payload, kBHScreenTextChars);
  const uint8_t* floats = payload + kBHScreenTextChars;
  // Counted from the end of the text, the rectangle is at 0 to 15, the time at 16 and the colour
  // at 20 to 35.
  for (int i = 0; i < 4; ++i) g_xScreenText.m_afRectangle[i] = GetFloat(floats + 4 * i);
  g_xScreenText.m_fDisplayTime = GetFloat(floats + 16);
  for (int i = 0; i < 4; ++i) g_xScreenText.m_afColour[i] = GetFloat(floats + 20 + 4 * i);
  return true;
}

void BH_LocalPlayer_SetSpawnPermitted(bool permitted) { g_bSpawnPermitted = permitted; }
bool BH_LocalPlayer_IsSpawnPermitted() { return g_bSpawnPermitted; }

// Kovan_Entity is a virtual base and so is built first, which is why GetGuid() can already be used
// to initialise Kovan_ClientEntity. The body registers the object under that guid, and the
// destructor must take it out again.
BH_LocalPlayer::BH_LocalPlayer()
    : Kovan_Entity(kKovanGuidNone), Kovan_PlayerReceiver(kKovanGuidNone, true), Kovan_ClientEntity(GetGuid()) {
  Players().Insert(this);
  g_xScreenText = {};
  SetType(kBHTypeLocalPlayer);
  m_bHasPrompt = Services().CreatePrompt(GetGuid());
  // The command outlives the player object, so a later player finds the name taken and leaves it
  // alone.
  if (!Kovan_Console_CommandExists(kKillMeName)) {
    Kovan_Console_RegisterCommandNoArg({kKillMeName, KillMe, 1, 0});
  }
  BH_PlayerScript_RegisterCommand();
  BH_PlayerControl_RegisterSentryGunCommands();
  BH_PlayerControl_RegisterThrowCommand();
}

BH_LocalPlayer::~BH_LocalPlayer() {
  // The listener runs first, while the object is still complete and registered, so it may still
  // read from it.
  if (g_pfnDestroyed != nullptr) g_pfnDestroyed(this);
  Players().Remove(this);
  // A level's teleport fade moves the player's character; with no player it moves nobody.
  if (m_uControlledCharacter != kKovanGuidNone) Kovan_TeleportFade_SetObject(0, kKovanGuidNone);
  if (m_bHasPrompt) Services().DestroyPrompt();
  Services().UpdateHud(kKovanGuidNone);
}

BH_LocalPlayer* BH_LocalPlayer_Create() { return new (std::nothrow) BH_LocalPlayer(); }

BH_LocalPlayer* BH_LocalPlayer_Find(uint32_t guid) { return Players().Find(guid, true); }
void BH_LocalPlayer_SetDestroyedListener(void (*listener)(const BH_LocalPlayer*)) { g_pfnDestroyed = listener; }

bool BH_LocalPlayer::IsOwnOrControlledId(uint32_t id) const {
  return id == GetGuid() || id == m_uControlledCharacter;
}

// Moves control from one character to another or to none. The new id is stored before the services
// are told, and the input has one owner at a time: the follow camera gives its input up when a
// character is taken and gets one back when there is none.
void BH_LocalPlayer::SetControlledCharacter(uint32_t id) {
  // An announcement that repeats the current id stops here; otherwise a repeated "none" would
  // start the respawn delay and the death view over again.
  if (id == m_uControlledCharacter) return;
  const uint32_t oldId = m_uControlledCharacter;
  // In multiplayer the host has already taken the old character away.
  BH_CharacterView old;
  if (BH_GameFlow_IsSinglePlayer() && oldId != kKovanGuidNone && Services().FindCharacter(oldId, &old)) {
    Services().ReleaseControl(oldId);
  }
  m_uControlledCharacter = id;
  // The level's teleports move whatever this machine's player controls.
  Kovan_TeleportFade_SetObject(0, id);
  if (id != kKovanGuidNone) {
    BH_CharacterView character;
    if (Services().FindCharacter(id, &character)) Services().TakeControl(id, GetGuid());
    if (Services().FollowCameraHasInput()) Services().FollowCameraReleaseInput();
    Services().SetListenerEntity(id);
    BH_VibrationEffects_SetPlayer(0, id);
    return;
  }
  if (!Services().FollowCameraHasInput()) Services().FollowCameraCreateInput(GetGuid());
  // Needs the old id, since the member already holds none by now.
  if (!BH_GameFlow_IsSinglePlayer()) OnCharacterReleased(oldId);
  Services().SetListenerEntity(0);
  BH_VibrationEffects_SetPlayer(0, kKovanForceFeedbackNoListener);
}

// Works out the respawn delay from the flags on the old character, then starts the countdown and
// the death view. If his client is already gone the flag stays 0, and the delay is the one given
// for no flag.
void BH_LocalPlayer::OnCharacterReleased(uint32_t oldId) {
  BH_CharacterView old;
  uint32_t flag = 0;
  if (Services().FindCharacter(oldId, &old)) {
    // Flag A wins when both are set. The flags are read before they are cleared below, as the
    // delay depends on them.
    if ((old.m_uHumanFlags & kHumanFlagAltRespawnA) != 0) {
      flag = kHumanFlagAltRespawnA;
    } else if ((old.m_uHumanFlags & kHumanFlagAltRespawnB) != 0) {
      flag = kHumanFlagAltRespawnB;
    }
    Services().ClearHumanFlags(oldId, kHumanFlagAltRespawnA | kHumanFlagAltRespawnB);
  }
  m_fRespawnDelay = Services().RespawnDelay(flag);
  Services().ShowRespawnCountdown(true, m_fRespawnDelay);
  // The death view looks up from the fallen character, then turns to his killer.
  FollowTarget(oldId, KillerCharacterOf(GetGuid()), kBHFollowDistance);
}

// Sends team, character and the automatic mark to the server. Only the request goes out here; the
// character arrives later through kBHMsgControlledCharacter, or in single player through
// TakeLevelCharacter.
void BH_LocalPlayer::RequestSpawn(bool automatic) {
  if (BH_GameFlow_IsSinglePlayer()) {
    BH_GameFlow_SetPlayerFaction(BH_GameFlow_ChosenTeam());
  } else {
    if (automatic) Services().PlaySpawnRequestCue();
    BH_GameFlow_SetPlayerFaction(0);
  }
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgPlayerSpawnRequest, kBHPlayerSpawnRequestBytes, kBHTypeLocalPlayer, nullptr);
  if (message == nullptr) return;
  // The fields fill bytes 0 to 8; clearing first makes the last three bytes go out as zero and not
  // as leftover memory.
  std::memset(message->m_pPayload, 0, kBHPlayerSpawnRequestBytes);
  PutWord(message->m_pPayload, static_cast<uint32_t>(BH_GameFlow_ChosenTeam()));
  PutWord(message->m_pPayload + 4, static_cast<uint32_t>(BH_GameFlow_ChosenCharacter()));
  message->m_pPayload[8] = automatic ? 1 : 0;
  // An automatic request may be lost, because UpdateWithoutCharacter sends another on the next
  // frame for as long as there is no character and spawning is permitted.
  if (!automatic) message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteServer);
}

void BH_LocalPlayer::FollowTarget(uint32_t first, uint32_t second, float maximumDistance) {
  // This call sets both targets, so the second target has to be set after it or it would be
  // overwritten.
  Services().FollowCameraFollow(first, maximumDistance);
  Services().FollowCameraSetSecondTarget(second);
  Services().FollowCameraSetOrientation(Kovan_Math_OrthonormalBasis({0.0f, 1.0f, 0.0f}));
}

// Messages from the player's own entity are passed on first and end there, except the one naming
// the controlled character, which is also acted on here. What no branch takes goes to the base
// class.
bool BH_LocalPlayer::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  if (message->m_uSourceType == kBHTypePlayerEntity && message->m_uSource == GetGuid()) {
    ForwardToPlayerEntity(message);
    // The character the entity names is the one this player controls too.
    if (message->m_uId != kBHMsgControlledCharacter) return true;
  }
  if (message->m_uId == kBHMsgControlledCharacter) {
    // A payload too short to hold an id is not read; the message falls through to the base class.
    if (message->m_pPayload != nullptr && message->m_uLength >= 4) {
      SetControlledCharacter(GetWord(message->m_pPayload));
      return true;
    }
  } else if (message->m_uId == kBHMsgWorldEnvironment) {
    BH_WorldEnvironment_HandleMessage(*message);
    return true;
  } else if (message->m_uId == kBHMsgForCharacter) {
    // With no character the message is dropped, yet still counts as handled.
    if (m_uControlledCharacter != kKovanGuidNone) {
      Kovan_Message_SendCopy(message, m_uControlledCharacter, kKovanGuidNone, true, true);
    }
    return true;
  }
  return Kovan_Entity::HandleMessage(message);
}

// This object holds the player's guid in the client table, so the messages of his player
// entity come here: they go on to that entity's own client as well, which the first
// announcement makes (in the client list, where the scoreboard and the kill feed's names
// find it, though not in the table).
void BH_LocalPlayer::ForwardToPlayerEntity(Kovan_Message* message) {
  if (BH_PlayerEntityClient* entity = BH_PlayerEntityClient_Find(GetGuid())) {
    entity->HandleMessage(message);
  } else {
    BH_PlayerEntityClient_CreateFromMessage(message);
  }
}

// Looks the character up afresh, so the follow camera takes over as soon as his client is gone,
// even while the id is still held.
void BH_LocalPlayer::UpdateCamera() {
  BH_CharacterView character;
  if (Services().FindCharacter(m_uControlledCharacter, &character)) {
    Services().UpdateCharacterCamera(m_uControlledCharacter);
  } else {
    Services().FollowCameraApply();
  }
}

void BH_LocalPlayer::DrawHud() {
  BH_ScreenTextRecord& record = g_xScreenText;
  if (!(record.m_fDisplayTime > 0.0f)) return;
  // Packed as alpha, red, green, blue from the top byte down: red 1, green 0.5, blue 0 and alpha 1
  // give 0xFFFF8000.
  const uint32_t colour = ColourByte(record.m_afColour[3]) << 24 | ColourByte(record.m_afColour[0]) << 16 |
                          ColourByte(record.m_afColour[1]) << 8 | ColourByte(record.m_afColour[2]);
  // A text that fills all 100 characters has no terminator of its own.
  char text[kBHScreenTextChars + 1];
  std::memcpy(text, record.m_acText, kBHScreenTextChars);
  text[kBHScreenTextChars] = '\0';
  Services().DrawScreenText(kScreenTextFont, record.m_afRectangle, colour, kScreenTextFlags, text);
  // The time is taken off after drawing, so even a text with less than one frame of time is drawn
  // once.
  record.m_fDisplayTime -= GameStep();
}

// The lookup at the top decides the whole frame. A level character taken in UpdateWithoutCharacter
// is therefore driven from the next frame on, and this frame's HUD and radar still get no
// character.
void BH_LocalPlayer::Update() {
  BH_CharacterView character;
  const bool controlled = Services().FindCharacter(m_uControlledCharacter, &character);
  if (controlled) {
    UpdateWithCharacter(character.m_fHealth);
  } else {
    UpdateWithoutCharacter();
  }
  if (m_fRespawnDelay > 0.0f) m_fRespawnDelay -= GameStep();
  Services().UpdateHud(controlled ? m_uControlledCharacter : kKovanGuidNone);
  BH_PlayerRadar_Update(controlled ? m_uControlledCharacter : kKovanGuidNone);
  if (controlled && m_bHasPrompt) UpdatePrompt(character);
}

// A dead character keeps his body, model and proximity scan running; only his input stops.
void BH_LocalPlayer::UpdateWithCharacter(float health) {
  const uint32_t id = m_uControlledCharacter;
  Services().SyncServerBody(id);
  if (health <= 0.0f) {
    Services().ClearActionRequests(id, kActionRequestMask);
  } else {
    Services().RunLocalInput(id);
  }
  Services().UpdateModel(id, kModelAttachmentFlags);
  TriggerProximityDevices();
}

// In single player the level places the player's character itself; the local player
// takes it as soon as its client is there.
bool BH_LocalPlayer::TakeLevelCharacter() {
  BH_CharacterView character;
  const int32_t count = Services().CharacterCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!Services().CharacterAt(i, &character) || character.m_iKind != kBHCharacterKindPlayer ||
        character.m_bDeleted || !(character.m_fHealth > 0.0f)) {
      continue;
    }
    SetControlledCharacter(character.m_uId);
    return true;
  }
  return false;
}

void BH_LocalPlayer::UpdateWithoutCharacter() {
  if (BH_GameFlow_IsSinglePlayer() && TakeLevelCharacter()) return;
  // With no character to take the key, a dead player still reaches the pause menu and
  // through it the front end.
  if (Services().FollowCameraActionPressed(kActionPause)) BH_WorldServices_Get().OpenPauseMenu();
  Services().FollowCameraUpdate();
  // A copy, so the countdown can hold back this frame's request without changing the permission
  // the host gave.
  bool spawnPermitted = g_bSpawnPermitted;
  bool automatic = false;
  if (!BH_GameFlow_IsSinglePlayer() && BH_GameFlow_IsConnectionPlaying()) {
    // With steps of 0.03, a delay of 1.02 still blocks the spawn and drops to 0.99. The next frame
    // puts it back to 1 and asks for a spawn, and so does each later frame, so the delay hovers
    // just under the hold value until a character comes.
    if (m_fRespawnDelay > kBHRespawnHoldSeconds) {
      Services().ShowRespawnCountdown(true, m_fRespawnDelay);
      spawnPermitted = false;
    } else {
      m_fRespawnDelay = kBHRespawnHoldSeconds;
      automatic = true;
      Services().ShowRespawnCountdown(false, m_fRespawnDelay);
      BH_GameFlow_SetPlayerFaction(0);
    }
    if (Services().FollowCameraActionPressed(kActionScoreboard)) Services().ToggleScoreboardRequest();
  }
  const bool spawnButton = Services().FollowCameraActionPressed(kActionSpawn);
  // While a match is playing the elapsed delay asks without the button; elsewhere, as in single
  // player, the button is needed. Both send the automatic form.
  if (spawnPermitted && (automatic || spawnButton)) RequestSpawn(true);
}

// Gathers the positions of the living, remotely controlled player characters once, then tests them
// against each armed device. While entities are frozen the list stays empty and no device is
// triggered.
void BH_LocalPlayer::TriggerProximityDevices() {
  m_axScanPositions.clear();
  if (!Services().IsEntityFreezeOn()) {
    const int32_t count = Services().CharacterCount();
    BH_CharacterView other;
    for (int32_t i = 0; i < count; ++i) {
      if (!Services().CharacterAt(i, &other)) continue;
      if ((other.m_uStateFlags & kBHCharacterRemotelyControlled) == 0 || other.m_iKind != kBHCharacterKindPlayer ||
          !(other.m_fHealth > 0.0f) || other.m_bDeleted) {
        continue;
      }
      m_axScanPositions.push_back(other.m_xPosition);
    }
  }
  for (int32_t d = 0; d < BH_ProximityDevices_Count(); ++d) {
    BH_ProximityDevice* device = BH_ProximityDevices_Get(d);
    if (!device->IsArmed()) continue;
    Kovan_Vector3 position;
    Kovan_Matrix33 orientation;
    device->GetPlacement(&position, &orientation);
    const Kovan_Vector3 axis = orientation.GetColumn(2);
    const float range = device->GetRange();
    for (const Kovan_Vector3& p : m_axScanPositions) {
      Kovan_Vector3 d = p - position;
      // Compares squares to spare a root: a range of 3 lets through squared distances up to 9. The
      // vector d hides the device index d inside this loop.
      if (d.LengthSquared() > range * range) continue;
      d.Normalise();
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
      // NaN and the cone test would fail for a character dead ahead.
      const float angle = std::acos(Kovan_Math_Clamp(Kovan_Dot(d, axis), -1.0f, 1.0f));
      // The angle is in radians from the device's third axis. With a half angle of 0.5, a dot
      // product of 0.9 gives 0.45 and triggers, while 0.8 gives 0.64 and does not.
      if (std::fabs(angle) <= device->GetConeHalfAngle()) device->Trigger();
    }
  }
}

// Refreshes the candidates, publishes them to the HUD, then fires at most one general prompt and
// one weapon pickup. The touched pickup is asked for only when neither fired.
void BH_LocalPlayer::UpdatePrompt(const BH_CharacterView& character) {
  const uint32_t id = m_uControlledCharacter;
  Services().RefreshPrompt(id);
  int32_t kinds[kPromptCandidates];
  uint32_t ids[kPromptCandidates];
  for (int32_t i = 0; i < kPromptCandidates; ++i) Services().PromptCandidate(i, &kinds[i], &ids[i]);
  Services().PublishPromptKinds(kinds[0], kinds[1], kinds[2]);
  Services().SetHudWeapon(Services().SelectedWeaponValue(id));
  for (int32_t i = 0; i < kPromptCandidates; ++i) {
    // Starting from 0 makes a slot without a fitting item overwrite the value shown for it the
    // frame before.
    int32_t value = 0;
    int32_t itemKind = -1;
    uint32_t setHash = 0;
    if (Services().WorldItemDefinition(ids[i], &itemKind, &setHash) && itemKind == 0) {
      const Kovan_PropertySet* set = Kovan_PropertySet_Find(kItemCategory, setHash);
      Kovan_PropertyVariant held;
      if (set != nullptr && set->Lookup(kItemHudValueKey, &held)) value = held.AsInt();
    }
    Services().SetHudCandidateValue(i, value);
  }
  // The first slot stands for all three: when its kind is 0 no prompt is fired, though the touched
  // pickup below can still be collected.
  if (kinds[0] != 0) {
    bool generalFired = false;
    bool pickupFired = false;
    for (int32_t i = 0; i < kPromptCandidates; ++i) {
      // Each sort stops at the first candidate that fires, and the two are tracked apart:
      // candidate 0 may fire the general prompt and candidate 1 the weapon pickup in the same
      // frame.
      if (!generalFired) generalFired = Services().FirePromptGeneral(i);
      if (!pickupFired) pickupFired = Services().FirePromptWeaponPickup(i);
    }
    if (generalFired || pickupFired) return;
  }
  // Touching is not enough; the character must also carry the pick-up request. The message names
  // the pickup in its payload and the character as both source and destination.
  if (character.m_uTouchedPickup != kKovanGuidNone && (character.m_uHumanFlags & kHumanFlagPickUpRequested) != 0) {
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgCollectPickup, 4, 0, nullptr);
    if (message == nullptr) return;
    PutWord(message->m_pPayload, character.m_uTouchedPickup);
    message->m_uDestination = message->m_uSource = id;
    message->m_uFlags |= kKovanMessageReliable;
    Kovan_Message_Send(message, true, true);
  }
}
