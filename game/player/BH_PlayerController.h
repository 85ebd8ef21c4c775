#pragma once
// BH_PlayerController: the local player's controller. It turns the action channels into
// the client human's request bits (fire at the weapon's rate, reload, pick up, throw,
// kill move, mantle, use, crouch, aim, cover), swaps an empty weapon for one with rounds,
// runs the weapon menu (a swap asked for during a cover move waits for the idle in cover),
// takes the control schemes' bindings and builds the 0x8074 state message each frame.

#include <cstdint>

#include "game/options/BH_ControlScheme.h"
#include "game/player/BH_HumanController.h"

struct Kovan_Message;

inline constexpr uint32_t kBHPlayerChannels = 70;
// Request bits set here besides those of the client human.
inline constexpr uint32_t kBHRequestUse = 1u << 2;
inline constexpr uint32_t kBHRequestKillMove = 1u << 6;
inline constexpr uint32_t kBHRequestMantle = 1u << 7;
inline constexpr uint32_t kBHRequestThrow = 1u << 11;
inline constexpr uint32_t kBHRequestPickUp = 1u << 12;
inline constexpr uint32_t kBHRequestNightVisionToggle = 1u << 15;
inline constexpr float kBHNoShotYet = 999.0f;
// The weapon menu's codes are its channels: previous, next and swap; and none.
inline constexpr int32_t kBHWeaponMenuNone = 52;

// The night-vision overlay as the player HUD draws it: fading out (0), in (1) or idle
// (2), and how far each of its four elements has come in (0..1). Process-wide.
enum class BH_NightVisionFade { kOut = 0, kIn = 1, kIdle = 2 };
struct BH_NightVisionOverlay {
  BH_NightVisionFade m_eFade = BH_NightVisionFade::kIdle;
  float m_afLevels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
BH_NightVisionOverlay& BH_NightVisionOverlay_Get();

// The view mode the local player looks through (0 first person, 1 the normal third-person
// view, 2 to 5 the special views); process-wide, it outlives controllers.
int32_t BH_ViewMode_Get();
void BH_SetViewMode(int32_t mode);

class BH_PlayerController : public BH_HumanController, public BH_ControlBinder {
 public:
  explicit BH_PlayerController(uint32_t entity, const BH_SprintTuning& tuning = {});
  // Besides the base's reset, a view mode other than 1, 2 or 3 becomes 1.
  void Reset() override;

  void Update(BH_ControlledCharacter& character, const BH_ControlFrame& frame) override;
  // The 0x8074 message with the character's 96-byte state (null when the pool is empty);
  // the caller sends it to the character.
  Kovan_Message* BuildStateMessage(const BH_ControlledCharacter& character) const;
  float GetTimeSinceLastShot() const { return m_fSinceLastShot; }
  // The weapon menu's step of the frame: the code it read (kBHWeaponMenuNone without one).
  int32_t UpdateWeaponMenu(BH_ControlledCharacter& character);
  // The menu code waiting for the idle in cover (kBHWeaponMenuNone when none waits).
  int32_t GetDeferredCode() const { return m_bDeferred ? m_iDeferredCode : kBHWeaponMenuNone; }
  // The goggles' overlay: fading in when they come on, out when they go off; `finished`
  // ends the fade at once.
  void SetNightVisionFade(bool fadeIn, bool finished);
  // True once after the fire key was let go while the fly camera flew the view: the
  // character is to be moved to the camera.
  bool TakeFlyCameraTeleport();

  void BindNightVisionKey(int32_t map, int32_t key) { Pressed(map, kBHChannelNightVision, key); }
  void BindKillMoveKey(int32_t map, int32_t key) { Pressed(map, kBHChannelKillMove, key); }
  void BindCoverKey(int32_t map, int32_t key) { Pressed(map, kBHChannelCover, key); }
  void BindThrowKey(int32_t map, int32_t key);
  void BindCrouchToggleKey(int32_t map, int32_t key) { Pressed(map, kBHChannelCrouch, key); }
  void BindSprintKey(int32_t map, int32_t key) { Pressed(map, kBHChannelSprint, key); }
  void BindMenuKeys(int32_t map, int32_t up, int32_t down, int32_t select);

  // The control schemes' side.
  void ClearMaps() override;
  void Bind(int32_t map, BH_BindOperation operation, const int32_t* inputs, int32_t count) override;
  void MarkSchemeSet() override { SetAimHoldMode(true); }

 protected:
  void UpdateMoveActions(BH_ControlledCharacter& character, const BH_ControlFrame& frame) override;

 private:
  void UpdateWeaponInput(BH_ControlledCharacter& character, float dt);
  void UpdateFire(BH_ControlledCharacter& character, const BH_ControlledWeapon& weapon, bool ready);
  void UpdatePickUp(BH_ControlledCharacter& character);
  void UpdateThrow(BH_ControlledCharacter& character);
  void UpdateAim(BH_ControlledCharacter& character);
  void UpdateCoverToggle(BH_ControlledCharacter& character);
  void UpdateNightVision(BH_ControlledCharacter& character, float dt);
  void StepNightVisionFade(float dt);
  void UpdateViewToggle();
  int32_t ReadWeaponMenuCode();
  bool IsWeaponMenuBlocked(const BH_ControlledCharacter& character, bool inCoverMove) const;
  // The next weapon with rounds for an empty one; peeking, the swap waits for the idle.
  void SwapToNextWeapon(BH_ControlledCharacter& character);
  void Defer(BH_ControlledCharacter& character, int32_t code);
  void ClearDeferred(BH_ControlledCharacter& character);

  float m_fSinceLastShot = kBHNoShotYet;
  int32_t m_iDeferredCode = kBHWeaponMenuNone;
  bool m_bFlyCameraTeleport = false;
  bool m_bDeferred = false;
  // The overlay's elements fade in one after another, each over its duration once the
  // fade has run for its delay; fading out takes the first element's timer.
  float m_afElementTimers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_fFadeClock = 0.0f;
  float m_afElementDurations[4] = {0.3f, 0.3f, 0.3f, 0.3f};
  float m_afElementDelays[4] = {0.1f, 0.4f, 0.6f, 0.0f};
  float m_fFadeOutDuration = 0.3f;
  float m_fFadeOutDelay = 0.1f;
};
