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

// The weapon information the player HUD shows after a change of weapon: how far the name
// (level 0) and the second line (level 1) have come in (0..1), and the HUD id of the
// weapon shown last. Process-wide.
struct BH_WeaponInfoDisplay {
  float m_afLevels[2] = {0.0f, 0.0f};
  uint32_t m_uShownHudId = 0;
};
BH_WeaponInfoDisplay& BH_WeaponInfoDisplay_Get();

// The GUI page whose elements' first animations time the overlay's and the weapon
// information's fades.
inline constexpr const char* kBHPlayerFadePage = "Player_Generic";
inline constexpr uint32_t kBHFadeElementNightVisionIn = 0x978363c4;
inline constexpr uint32_t kBHFadeElementNightVisionOut = 0x58e92c8f;
inline constexpr uint32_t kBHFadeElementOverlay2 = 0x2d3e92d6;
inline constexpr uint32_t kBHFadeElementOverlay3 = 0x208c95e4;
inline constexpr uint32_t kBHFadeElementOverlay4 = 0xfce29330;
inline constexpr uint32_t kBHFadeElementWeaponInfo = 0x002db087;

// The fades' durations and delays (seconds): the overlay's four elements fading in, its
// fade-out, and the weapon information's name and second line.
struct BH_PlayerFadeTimings {
  float m_afDurations[4] = {0.3f, 0.3f, 0.3f, 0.3f};
  float m_afDelays[4] = {0.1f, 0.4f, 0.6f, 0.0f};
  float m_fOutDuration = 0.3f;
  float m_fOutDelay = 0.1f;
  float m_fNameDuration = 1.0f;
  float m_fSecondDuration = 0.5f;
  float m_fSecondDelay = 0.5f;
};
// Each element of the page that exists times its fade by its first animation (its play
// time and start delay); the weapon information's second line by its second one. What
// the page lacks keeps its value.
class Kovan_GUIMenu_Object;
void BH_PlayerFadeTimings_Read(const Kovan_GUIMenu_Object& page, BH_PlayerFadeTimings* timings);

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
  // The weapon menu's step of a `dt` frame: the code it read (kBHWeaponMenuNone without
  // one). The weapon information fades in over the same frames.
  int32_t UpdateWeaponMenu(BH_ControlledCharacter& character, float dt);
  // The menu code waiting for the idle in cover (kBHWeaponMenuNone when none waits).
  int32_t GetDeferredCode() const { return m_bDeferred ? m_iDeferredCode : kBHWeaponMenuNone; }
  // The goggles' overlay: fading in when they come on, out when they go off; `finished`
  // ends the fade at once.
  void SetNightVisionFade(bool fadeIn, bool finished);
  // The weapon information starts from nothing shown.
  void ResetWeaponInfo();
  const BH_PlayerFadeTimings& GetFadeTimings() const { return m_xTimings; }
  uint32_t GetSelectedWeaponHudId() const { return m_uSelectedHudId; }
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
  void StepWeaponInfo(float dt);
  // The weapon just selected is shown; a weapon other than the one shown last restarts
  // the fades.
  void ShowSelectedWeapon(const BH_ControlledCharacter& character);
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
  BH_PlayerFadeTimings m_xTimings;
  // The weapon information: the name fades in over its duration from the change, the
  // second line over its own once the delay has passed. At rest both are shown.
  uint32_t m_uSelectedHudId = 0;
  float m_fInfoClock = 1.0f;
  float m_fInfoSecondTimer = 1.0f;
  float m_fInfoDelayClock = 1.0f;
};
