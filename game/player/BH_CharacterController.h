#pragma once
// BH_CharacterController: the source of control input for one character. It owns the
// character's three action maps (normal, left-handed, cutscene), registers them with the
// input stacks under the character's id, picks the one in force each frame (a cutscene's
// over everything, the left-handed one while that option is on), lets the rest of the game
// read channels through GetInputAction, keeps the turbo turn and leaves look, movement and
// actions to its subclasses. The binders fix which channel each control feeds and how.

#include <cstdint>

#include "engine/app/input/Kovan_InputActionMap.h"
#include "game/characters/BH_ActionChannels.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/player/BH_ControlledCharacter.h"

// The look tuning (degrees, seconds and factors), process-wide: the character camera and
// the console variables share it. The linked stick bindings read the ramp values live.
struct BH_LookTuning {
  float m_fInnerAimAssist = 0.5f;
  float m_fOuterAimAssist = 1.0f;
  float m_fLookAssistAngle = 10.0f;
  float m_fLookAssistHorizontalMaxSpeed = 20.0f;
  float m_fLookAssistVerticalMaxSpeed = 20.0f;
  float m_fTiltMaxSpeed = 90.0f;
  float m_fTiltRampUpTime = 0.25f;
  float m_fTiltRampDownTime = 0.05f;
  float m_fTiltExponent = 2.0f;
  float m_fTiltMouseSensitivity = 1.0f;
  float m_fTurnDefaultMaxSpeed = 180.0f;
  float m_fTurnTurboMaxSpeed = 180.0f;
  float m_fTurnTurboDelay = 1.0f;
  float m_fTurnTurboRampUpTime = 0.5f;
  float m_fTurnRampUpTime = 0.5f;
  float m_fTurnRampDownTime = 0.1f;
  float m_fTurnExponent = 2.0f;
  float m_fTurnMouseSensitivity = 1.0f;
};
BH_LookTuning& BH_LookTuning_Get();

class Kovan_PropertySet;
inline constexpr const char* kBHControllerTuningCategory = "Players";
// From the character's "Players" set: each key the set has replaces its value (taken as
// its 32-bit pattern); without a set every value goes back to its default.
void BH_LookTuning_Read(const Kovan_PropertySet* set);
// The key's 32-bit pattern as a float, when the set has it.
bool BH_ControllerTuning_Find(const Kovan_PropertySet& set, uint32_t key, float* value);

// What the frame tells the controller besides the input.
struct BH_ControlFrame {
  float m_fDt = 0.0f;
  bool m_bCutscenePlaying = false;
  bool m_bLeftHanded = false;
  // A menu page that blocks play input is open.
  bool m_bMenuBlocksPlay = false;
  // The game is paused or play input suspended: nothing moves.
  bool m_bPaused = false;
  // A match: the time-freeze key does nothing.
  bool m_bMultiplayer = false;
  // The match waits for its players or counts down: the character neither moves nor acts
  // (the view still turns, and the pause and information keys still answer).
  bool m_bMatchBlocksPlay = false;
  // The debug fly camera flies the view of this character, which has a camera: the look,
  // movement and skip reads answer 0, and only the fly camera's own reads see the keys.
  bool m_bFlyCamera = false;
};

inline constexpr int32_t kBHContextNormal = 0;
inline constexpr int32_t kBHContextLeftHanded = 1;
inline constexpr int32_t kBHContextCutscene = 2;
inline constexpr float kBHTurboThreshold = 0.9f;

class BH_CharacterController {
 public:
  BH_CharacterController(uint32_t entity, uint32_t channels);
  virtual ~BH_CharacterController();
  BH_CharacterController(const BH_CharacterController&) = delete;
  BH_CharacterController& operator=(const BH_CharacterController&) = delete;

  virtual void Reset();
  // Once a frame after the input stacks were evaluated.
  virtual void Update(BH_ControlledCharacter& character, const BH_ControlFrame& frame);

  // The current context's channel; a consumed read resets the channel, so later readers
  // of the frame see 0. A read that respects the fly camera answers 0 while it flies.
  float GetInputAction(int32_t channel, bool consume = false, bool respectFlyCamera = false);
  // The same read, answering 0 unless the fly camera flies this character's view.
  float GetFlyCamInputAction(int32_t channel, bool consume = false);
  // kBHContextNormal, kBHContextLeftHanded or kBHContextCutscene; others give the normal one.
  Kovan_Input_ActionMap& GetContext(int32_t index);
  const Kovan_Input_ActionMap* GetCurrentContext() const { return m_pxCurrent; }
  uint32_t GetEntity() const { return m_uEntity; }
  const Kovan_Vector3& GetMoveVector() const { return m_xMove; }
  bool IsInputDisabled() const { return m_bInputDisabled; }
  void SetInputDisabled(bool disabled) { m_bInputDisabled = disabled; }
  bool IsAimHoldMode() const { return m_bAimHold; }
  void SetAimHoldMode(bool on) { m_bAimHold = on; }
  // The turn speed limit of the last frame, degrees per second.
  float GetTurnMaxSpeed() const { return m_fTurnMax; }
  // True once after the skip key was read while a cutscene played.
  bool TakeSkipCutsceneRequest();
  // True once after the pause key was read, in play or in a cutscene.
  bool TakePauseRequest();
  // True once after the information key was read in single player: the player HUD's
  // information display is asked for. In a match the key shows or hides the match's HUD
  // page instead (while play input is not suspended).
  bool TakeInfoRequest();
  // Whether the match's HUD page is shown, process-wide: the weapon menu and the
  // night-vision key stay off while it is.
  static bool IsMatchHudPageShown();
  static void SetMatchHudPageShown(bool shown);
  bool IsInputIdle();
  // Busy unless the detonator, the goggles and the selected explosive are all carried and
  // at rest and the explosive says it is not busy (so a character without a detonator is
  // always busy).
  static bool IsEquipmentBusy(const BH_ControlledCharacter& character);

  // Binders (the control schemes choose keys, buttons and axes).
  void BindMoveStick(int32_t map, int32_t forwardAxis, int32_t strafeAxis, bool invertForward);
  void BindMoveKeys(int32_t map, int32_t forwardKey, int32_t backKey, int32_t leftKey, int32_t rightKey);
  void BindWeaponCycleKeys(int32_t map, int32_t previousKey, int32_t nextKey);
  void BindWeaponMenuKey(int32_t map, int32_t key);
  void BindLookStick(int32_t map, int32_t turnAxis, int32_t tiltAxis, bool invertTilt);
  void BindLookKeys(int32_t map, int32_t upKey, int32_t downKey, int32_t leftKey, int32_t rightKey);
  void BindMouseLook(int32_t map);
  void BindAimKeys(int32_t map, int32_t aimKey, int32_t stopKey, int32_t holdKey);
  void BindUseKey(int32_t map, int32_t key) { Pressed(map, kBHChannelUse, key); }
  void BindSkipCutsceneKeys(int32_t map, const int32_t keys[5]);
  void BindPauseKey(int32_t map, int32_t key) { Pressed(map, kBHChannelPause, key); }
  void BindInfoKey(int32_t map, int32_t key) { Pressed(map, kBHChannelInfo, key); }
  void BindTimeFreezeKey(int32_t map, int32_t key) { Pressed(map, kBHChannelTimeFreeze, key); }
  void BindViewToggleKey(int32_t map, int32_t key) { Pressed(map, kBHChannelViewToggle, key); }

 protected:
  virtual void ApplyLook(BH_ControlledCharacter& character, const BH_ControlFrame& frame, float tiltMax,
                         float turnMax) = 0;
  virtual void UpdateMovement(BH_ControlledCharacter& character, const BH_ControlFrame& frame) = 0;
  virtual void UpdateMoveActions(BH_ControlledCharacter& character, const BH_ControlFrame& frame) = 0;

  void SetMoveVector(const Kovan_Vector3& move) { m_xMove = move; }
  // A read of play input (look and movement), which the fly camera takes while it flies.
  float GetPlayInput(int32_t channel) { return GetInputAction(channel, false, true); }
  bool IsFlyCameraOn() const { return m_bFlyCamera; }
  void Pressed(int32_t map, int32_t channel, int32_t key);
  void Held(int32_t map, int32_t channel, int32_t key, float weight = 1.0f);

 private:
  void SelectContext(const BH_ControlFrame& frame);
  // Look, movement and the move actions, outside cutscenes.
  void UpdatePlay(BH_ControlledCharacter& character, const BH_ControlFrame& frame);
  void UpdateTurbo(float dt);
  void UpdateTimeFreeze(const BH_ControlFrame& frame);
  void UpdateInfo(const BH_ControlFrame& frame);

  uint32_t m_uEntity;
  Kovan_Vector3 m_xMove;
  float m_fTurboTimer = 0.0f;
  float m_fTurnMax = 0.0f;
  bool m_bAimHold = false;
  Kovan_Input_ActionMap m_xNormal;
  Kovan_Input_ActionMap m_xLeftHanded;
  Kovan_Input_ActionMap m_xCutscene;
  Kovan_Input_ActionMap* m_pxCurrent = nullptr;
  bool m_bInputDisabled = false;
  bool m_bSkipCutscene = false;
  bool m_bPause = false;
  bool m_bInfo = false;
  bool m_bFlyCamera = false;
  // The time scale the freeze key stopped, given back when it is pressed again.
  float m_fFrozenTimeScale = 1.0f;
};
