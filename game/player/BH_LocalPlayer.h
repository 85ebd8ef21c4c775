#pragma once
// BH_LocalPlayer: the human playing at this machine. One exists per session on every
// machine that is not a pure server; the session keeps the only pointer. It binds the
// human to the character he controls, drives that character's camera or, without one,
// the follow camera, asks the host for a spawn in multiplayer, offers and fires the
// interaction prompt, draws the one-line screen text that level logic broadcasts, and
// owns the console command "BH.Player.KillMe". What it triggers travels as game messages
// to the character's server side. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"

inline constexpr uint16_t kBHTypeLocalPlayer = 0x8012;
inline constexpr uint16_t kBHMsgScreenText = 0x8044;
inline constexpr uint16_t kBHMsgControlledCharacter = 0x809A;
inline constexpr uint16_t kBHMsgPlayerSpawnRequest = 0x809B;
inline constexpr uint16_t kBHMsgSpawnPermitted = 0x80A7;
inline constexpr uint16_t kBHMsgKillRequest = 0x80B2;
inline constexpr uint16_t kBHMsgForCharacter = 0x80D1;
inline constexpr uint32_t kBHPlayerSpawnRequestBytes = 12;
inline constexpr float kBHRespawnHoldSeconds = 1.0f;
inline constexpr float kBHFollowDistance = 5.0f;

// The screen text every machine shows: the payload of message 0x8044, kept once.
inline constexpr uint32_t kBHScreenTextChars = 100;
inline constexpr uint32_t kBHScreenTextBytes = 136;
struct BH_ScreenTextRecord {
  char m_acText[kBHScreenTextChars];  // zero-terminated unless all 100 are used
  float m_afRectangle[4];
  float m_fDisplayTime;  // shown while above 0
  float m_afColour[4];   // red, green, blue, alpha, 0..1
};
static_assert(sizeof(BH_ScreenTextRecord) == kBHScreenTextBytes);

BH_ScreenTextRecord& BH_ScreenText_Get();
// Takes a 0x8044 payload, field by field; false (record kept) when it is short.
bool BH_ScreenText_Receive(const uint8_t* payload, uint32_t length);

// Set by the host's 0x80A7; cleared by the game flow when a game is initialised and at
// session start.
void BH_LocalPlayer_SetSpawnPermitted(bool permitted);
bool BH_LocalPlayer_IsSpawnPermitted();

class BH_LocalPlayer : public Kovan_PlayerReceiver, public Kovan_ClientEntity {
 public:
  BH_LocalPlayer();
  ~BH_LocalPlayer() override;

  bool HandleMessage(Kovan_Message* message) override;
  // Once a frame, from the world update.
  void Update();
  // Once a frame, from the world update, while no cutscene plays.
  void UpdateCamera();
  // Once a frame, from the world render, after the scene.
  void DrawHud();

  void SetControlledCharacter(uint32_t id);
  uint32_t GetControlledCharacter() const { return m_uControlledCharacter; }
  bool IsOwnOrControlledId(uint32_t id) const;
  // The 0x809B spawn request to the server; reliable only when not automatic.
  void RequestSpawn(bool automatic);
  // The follow camera takes first (both its targets), then second as its second target.
  void FollowTarget(uint32_t first, uint32_t second, float maximumDistance);
  float GetRespawnDelay() const { return m_fRespawnDelay; }
  void SetRespawnDelay(float seconds) { m_fRespawnDelay = seconds; }
  bool HasPrompt() const { return m_bHasPrompt; }

 private:
  void UpdateWithCharacter(float health);
  void ForwardToPlayerEntity(Kovan_Message* message);
  void UpdateWithoutCharacter();
  bool TakeLevelCharacter();
  void TriggerProximityDevices();
  void UpdatePrompt(const struct BH_CharacterView& character);
  void OnCharacterReleased(uint32_t oldId);

  uint32_t m_uControlledCharacter = kKovanGuidNone;
  float m_fRespawnDelay = 0.0f;
  bool m_bHasPrompt = false;
  // The positions of the frame's proximity scan, kept so the scan does not allocate.
  std::vector<Kovan_Vector3> m_axScanPositions;
};

// A new local player (announced to the server); null when it cannot be allocated.
BH_LocalPlayer* BH_LocalPlayer_Create();
// The local player registered under the guid, or null.
BH_LocalPlayer* BH_LocalPlayer_Find(uint32_t guid);
// Told of each local player as he is destroyed (a level reset deletes him with every other
// entity), so that whoever holds him lets go; null: nobody.
void BH_LocalPlayer_SetDestroyedListener(void (*listener)(const BH_LocalPlayer* destroyed));
