// The local player's controller on scripted input frames: keys pressed and released and
// axes held frame by frame through the input device model, so that the hold, tap and
// ramp bindings run as in the game. A small character records what the controller asks.
#include "game/player/BH_PlayerController.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/gui/Kovan_GUIMenuObject.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_PlayerCoverMoves.h"
#include "game/options/BH_KeyBindings.h"
#include "game/player/BH_LookKick.h"
#include "game/player/BH_PlayerControllerScript.h"
#include "tests/app/input/Kovan_InputTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kCharacter = 101000;
constexpr int32_t kFire = 'f';
constexpr int32_t kSprint = 'q';
constexpr int32_t kForward = 'w';
constexpr int32_t kRight = 'd';
constexpr int32_t kTurnRight = 'l';
constexpr int32_t kTiltUp = 'i';
constexpr int32_t kPickUp = 'e';
constexpr int32_t kReload = 'r';
constexpr int32_t kStick = kKovanInputAxisStickX;

class FakeCharacter : public BH_ControlledCharacter {
 public:
  float GetHealth() const override { return 100.0f; }
  Kovan_Vector3 GetPosition() const override { return {}; }
  Kovan_Matrix33 GetOrientation() const override { return Kovan_Matrix33::Identity(); }
  Kovan_Vector3 GetVelocity() const override { return {}; }
  bool IsInCover() const override { return inCover; }
  bool IsInCoverMode() const override { return inCover; }
  bool IsOnLadder() const override { return false; }
  bool IsFalling() const override { return false; }
  bool IsActionBlockedByMove() const override { return false; }
  uint32_t GetRequests() const override { return requests; }
  void SetRequests(uint32_t mask, bool on) override { requests = on ? requests | mask : requests & ~mask; }
  void SetCoverRequested(bool requested) override { coverRequested = requested; }
  void ToggleCrouch() override { requests ^= kBHRequestCrouch; }
  void SetAiming(bool aiming) override { SetRequests(kBHRequestAim, aiming); }
  bool IsSprinting() const override { return sprinting; }
  void SetSprinting(bool on) override { sprinting = on; }
  Kovan_Vector3 GetAimDirection() const override { return aim; }
  void SetAimDirection(const Kovan_Vector3& direction) override { aim = direction; }
  void SetLookPoint(const Kovan_Vector3& point) override { look = point; }
  Kovan_Vector3 GetEyePoint() const override { return {0.0f, -2.0f, 0.0f}; }
  void SetMotion(float s, float h) override {
    speed = s;
    heading = h;
  }
  BH_ControlledWeapon GetWeapon() const override { return weapon; }
  bool IsSwapPending() const override { return false; }
  bool CanToggleNightVision() const override { return goggles; }
  bool SwapToNextWeapon() override {
    ++swaps;
    weapon.m_bOutOfAmmo = !spareHasRounds;
    if (spareHasRounds) weapon.m_uHudId = nextHudId;
    return spareHasRounds;
  }
  void WriteControllerState(uint8_t* record) const override { record[kBHControllerFlagsByte] = 0x5a; }
  int32_t GetViewZoomLevel() const override { return zoomLevel; }
  float GetZoomedLookFactor() const override { return zoomedLookFactor; }
  bool IsAimAssistOn() const override { return aimAssist; }
  float GetAimAssistSlowDown() const override { return slowDown; }
  bool GetAimAssistCorrection(float* tilt, float* turn) const override {
    *tilt = correction[0];
    *turn = correction[1];
    return correcting;
  }

  uint32_t GetCurrentMoveId() const override { return move; }
  bool IsPeeking() const override { return peeking; }
  bool StepWeaponMenu(int32_t code) override {
    menuSteps.push_back(code);
    weapon.m_uHudId = nextHudId;
    return true;
  }
  void SetDeferredSwap(bool deferred) override { swapDeferred = deferred; }
  BH_CarriedEquipment GetEquipment() const override { return equipment; }
  BH_LookKick* GetLookKick() const override { return kick; }
  bool TakeNightVisionSwitch(bool* on) override {
    if (!gogglesSwitched) return false;
    gogglesSwitched = false;
    *on = gogglesOn;
    return true;
  }

  bool CanStartCoverAction() const override { return coverActionFree; }

  BH_CarriedEquipment equipment{true, kBHItemStateAtRest, true, kBHItemStateAtRest,
                                true, kBHItemStateAtRest, false, true};
  bool coverActionFree = true;
  bool gogglesSwitched = false;
  bool gogglesOn = false;
  BH_LookKick* kick = nullptr;

  uint32_t move = 0;
  bool peeking = false;
  std::vector<int32_t> menuSteps;
  uint32_t nextHudId = 0;  // the weapon a swap or menu step selects
  bool swapDeferred = false;
  int32_t zoomLevel = 0;
  float zoomedLookFactor = 1.0f;
  bool aimAssist = false;
  float slowDown = 1.0f;
  bool correcting = false;
  float correction[2] = {0.0f, 0.0f};
  uint32_t requests = 0;
  bool coverRequested = false;
  bool inCover = false;
  bool sprinting = false;
  bool spareHasRounds = true;
  int swaps = 0;
  bool goggles = true;
  float speed = -1.0f;
  float heading = 0.0f;
  Kovan_Vector3 aim{0.0f, 0.0f, 1.0f};
  Kovan_Vector3 look;
  BH_ControlledWeapon weapon{true, false, 10.0f, false, false, true};
};

class PlayerControllerTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
    ASSERT_TRUE(Kovan_Message_CreatePool());
    BH_LookTuning_Get() = BH_LookTuning{};
    BH_WeaponInfoDisplay_Get() = BH_WeaponInfoDisplay{};
    controller_ = std::make_unique<BH_PlayerController>(kCharacter);
  }
  void TearDown() override {
    controller_.reset();
    BH_PlayerScript_Clear();
    BH_LookTuning_Get() = BH_LookTuning{};
    BH_WeaponInfoDisplay_Get() = BH_WeaponInfoDisplay{};
    Kovan_Message_DestroyPool();
    InputTest::TearDown();
  }
  // One input frame, then the controller's frame.
  void Step(BH_ControlFrame frame = {}) {
    Frame();
    frame.m_fDt = kFrameTime;
    controller_->Update(character_, frame);
  }
  void StepWithStick(float value) {
    FrameWithAxis(kStick, value);
    BH_ControlFrame frame;
    frame.m_fDt = kFrameTime;
    controller_->Update(character_, frame);
  }
  Kovan_Input_ActionMap& Normal() { return controller_->GetContext(kBHContextNormal); }

  std::unique_ptr<BH_PlayerController> controller_;
  FakeCharacter character_;
};

TEST_F(PlayerControllerTest, TurboTurnStartsOnlyAfterItsDelayAndDropsAtOnceBelowTheThreshold) {
  BH_LookTuning_Get().m_fTurnTurboMaxSpeed = 360.0f;
  Normal().AddAxisBinding(kBHChannelTurn, kStick, 1.0f, 0.0f, -1.0f, Kovan_Input_AxisBinding::kBoth, 1.0f);
  for (int i = 0; i < 50; ++i) StepWithStick(0.9f);  // exactly the 1.0 s delay
  EXPECT_NEAR(controller_->GetTurnMaxSpeed(), 180.0f, 0.01f);
  for (int i = 0; i < 12; ++i) StepWithStick(0.9f);
  EXPECT_GT(controller_->GetTurnMaxSpeed(), 180.0f);
  EXPECT_LT(controller_->GetTurnMaxSpeed(), 360.0f);
  for (int i = 0; i < 13; ++i) StepWithStick(1.0f);  // the ramp's 0.5 s over
  EXPECT_NEAR(controller_->GetTurnMaxSpeed(), 360.0f, 0.01f);
  StepWithStick(0.89f);
  EXPECT_FLOAT_EQ(controller_->GetTurnMaxSpeed(), 180.0f);
}

TEST_F(PlayerControllerTest, HeldLookTurnsAtHalfSpeedForHalfASecondAndFullAfterOne) {
  controller_->BindLookKeys(kBHContextNormal, kTiltUp, 'k', 'j', kTurnRight);
  Step();
  Kovan_Input_PressKey(kTurnRight);
  const float full = 3.14159265f * kFrameTime;  // 180 degrees a second
  struct Row {
    int frames;
    float share;
  };
  // Held times 0.02 .. 0.5 turn at half speed, then the ramp climbs to full at 1.0 s.
  const Row rows[] = {{1, 0.5f}, {24, 0.5f}, {10, 0.7f}, {15, 1.0f}, {10, 1.0f}};
  for (const Row& row : rows) {
    BH_LookDelta delta;
    for (int i = 0; i < row.frames; ++i) {
      Frame();
      delta = controller_->ComputeLookDelta(character_, kFrameTime, 3.14159265f / 2.0f, 3.14159265f);
    }
    EXPECT_NEAR(delta.m_fTurn, full * row.share, 1e-5f) << row.frames;
  }
  Kovan_Input_ReleaseKey(kTurnRight);
  Frame();
  EXPECT_FLOAT_EQ(controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 3.14159265f).m_fTurn, 0.0f);
  Kovan_Input_PressKey(kTurnRight);
  Frame();
  EXPECT_NEAR(controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 3.14159265f).m_fTurn, full * 0.5f,
              1e-5f);
}

// The full turn a frame (after the ramp's first second) shrinks with the view's zoom level
// and, zoomed, by the weapon's factor; with the aim assist on, a held target slows it and
// the assist's turn onto the target is added; with the assist off neither counts.
TEST_F(PlayerControllerTest, ZoomAndAimAssistScaleTheLookAndTheAssistTurnsOntoItsTarget) {
  controller_->BindLookKeys(kBHContextNormal, kTiltUp, 'k', 'j', kTurnRight);
  Step();
  Kovan_Input_PressKey(kTurnRight);
  for (int i = 0; i < 50; ++i)
    Frame(), controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 3.14159265f);
  const float full = 3.14159265f * kFrameTime;
  const struct {
    const char* what;
    int32_t zoomLevel;
    float weaponFactor;
    bool assist;
    float slowDown;
    bool correcting;
    float share, correction;
  } rows[] = {
      {"plain", 0, 0.5f, false, 0.2f, true, 1.0f, 0.0f},
      {"zoom level 1", 1, 1.0f, false, 1.0f, false, 0.5f, 0.0f},
      {"zoom level 2", 2, 1.0f, false, 1.0f, false, 0.25f, 0.0f},
      {"zoom level 2, weapon 0.5", 2, 0.5f, false, 1.0f, false, 0.125f, 0.0f},
      {"weapon factor unzoomed", 0, 0.5f, false, 1.0f, false, 1.0f, 0.0f},
      {"assist slows over a target", 0, 1.0f, true, 0.2f, false, 0.2f, 0.0f},
      {"assist turns onto it", 0, 1.0f, true, 1.0f, true, 1.0f, 0.03f},
      {"assist zoomed", 1, 0.5f, true, 0.4f, true, 0.1f, 0.03f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    character_.zoomLevel = row.zoomLevel;
    character_.zoomedLookFactor = row.weaponFactor;
    character_.aimAssist = row.assist;
    character_.slowDown = row.slowDown;
    character_.correcting = row.correcting;
    character_.correction[0] = -0.01f;
    character_.correction[1] = 0.03f;
    Frame();
    const BH_LookDelta delta = controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 3.14159265f);
    EXPECT_NEAR(delta.m_fTurn, full * row.share + row.correction, 1e-5f);
    EXPECT_NEAR(delta.m_fTilt, row.correction != 0.0f ? -0.01f : 0.0f, 1e-6f);
  }
  // A shot's kick, held by the HUD, adds to the look.
  BH_LookKick kick;
  kick.m_bPending = true;
  kick.m_xTurn = {0.02f, 0.0f, 0.1f, true};
  character_.kick = &kick;
  character_.aimAssist = false;
  character_.zoomLevel = 0;
  Frame();
  EXPECT_NEAR(controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 3.14159265f).m_fTurn, full + 0.02f,
              1e-5f);
  character_.kick = nullptr;
}

// The look options turn each axis round when inverted and scale it by its sensitivity.
TEST_F(PlayerControllerTest, TheLookOptionsInvertAndScaleEachAxis) {
  controller_->BindLookKeys(kBHContextNormal, kTiltUp, 'k', 'j', kTurnRight);
  Step();
  Kovan_Input_PressKey(kTurnRight);
  Kovan_Input_PressKey(kTiltUp);
  for (int i = 0; i < 50; ++i) Frame(), controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 2.0f);
  const struct {
    const char* what;
    BH_LookOptions options;
    float turn, tilt;  // shares of the full step
  } rows[] = {
      {"as they come", {false, false, 1.0f, 1.0f}, 1.0f, 1.0f},
      {"turn inverted", {true, false, 1.0f, 1.0f}, -1.0f, 1.0f},
      {"tilt inverted", {false, true, 1.0f, 1.0f}, 1.0f, -1.0f},
      {"sensitivities", {false, false, 0.5f, 2.0f}, 0.5f, 2.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    controller_->SetLookOptions(row.options);
    Frame();
    const BH_LookDelta delta = controller_->ComputeLookDelta(character_, kFrameTime, 1.0f, 2.0f);
    EXPECT_NEAR(delta.m_fTurn, 2.0f * kFrameTime * row.turn, 1e-5f);
    EXPECT_NEAR(delta.m_fTilt, 1.0f * kFrameTime * row.tilt, 1e-5f);
  }
}

TEST_F(PlayerControllerTest, PitchStopsAtEightyEightDegrees) {
  controller_->BindLookKeys(kBHContextNormal, kTiltUp, 'k', 'j', kTurnRight);
  Step();
  Kovan_Input_PressKey(kTiltUp);
  for (int i = 0; i < 200; ++i) Step();
  const float pitch = std::asin(-character_.aim.y);
  EXPECT_NEAR(pitch, kBHPitchLimit, 1e-4f);
  EXPECT_NEAR(character_.look.y, -2.0f - 10.0f * std::sin(kBHPitchLimit), 1e-3f);
}

TEST_F(PlayerControllerTest, AConsumedReadAnswersOnceAFrame) {
  controller_->BindUseKey(kBHContextNormal, 'u');
  Step();
  Kovan_Input_PressKey('u');
  Frame();
  EXPECT_FLOAT_EQ(controller_->GetInputAction(kBHChannelUse, true), 1.0f);
  EXPECT_FLOAT_EQ(controller_->GetInputAction(kBHChannelUse, true), 0.0f);
  EXPECT_FLOAT_EQ(controller_->GetInputAction(kBHChannelUse), 0.0f);
}

TEST_F(PlayerControllerTest, TheCutsceneContextGoesOverTheLeftHandedOneAndComesOffAgain) {
  const Kovan_Input_ActionMap* left = &controller_->GetContext(kBHContextLeftHanded);
  const Kovan_Input_ActionMap* cutscene = &controller_->GetContext(kBHContextCutscene);
  struct Row {
    bool leftHanded;
    bool cutscene;
    const Kovan_Input_ActionMap* current;
  };
  const Row rows[] = {{false, false, &Normal()},
                      {true, false, left},
                      {true, true, cutscene},
                      {true, false, left},
                      {false, false, &Normal()}};
  for (const Row& row : rows) {
    BH_ControlFrame frame;
    frame.m_bLeftHanded = row.leftHanded;
    frame.m_bCutscenePlaying = row.cutscene;
    Step(frame);
    EXPECT_EQ(controller_->GetCurrentContext(), row.current);
    EXPECT_EQ(Kovan_Input_GetTopActionMap(kCharacter), row.current);
  }
}

TEST_F(PlayerControllerTest, SkipCutsceneBindsOnlyTheKeysGivenAndSkipsOnce) {
  const int32_t keys[5] = {'x', 0, 0, 0, 0};
  controller_->BindSkipCutsceneKeys(kBHContextCutscene, keys);
  EXPECT_EQ(controller_->GetContext(kBHContextCutscene).CountBindings(kBHChannelSkipCutscene), 1);
  BH_ControlFrame cutscene;
  cutscene.m_bCutscenePlaying = true;
  Step(cutscene);
  Step(cutscene);  // the pushed context sees the key up once
  Kovan_Input_PressKey('x');
  Step(cutscene);
  EXPECT_TRUE(controller_->TakeSkipCutsceneRequest());
  EXPECT_FALSE(controller_->TakeSkipCutsceneRequest());
}

// The pause key asks for the pause menu once a press, in play and while a cutscene plays.
TEST_F(PlayerControllerTest, ThePauseKeyAsksForThePauseMenuOnceAPressInPlayAndInCutscenes) {
  for (const bool cutscene : {false, true}) {
    SCOPED_TRACE(cutscene ? "in a cutscene" : "in play");
    controller_->BindPauseKey(cutscene ? kBHContextCutscene : kBHContextNormal, kBHKeyEscape);
    BH_ControlFrame frame;
    frame.m_bCutscenePlaying = cutscene;
    Step(frame);
    Step(frame);  // a pushed context sees the key up once
    EXPECT_FALSE(controller_->TakePauseRequest());
    Kovan_Input_PressKey(kBHKeyEscape);
    Step(frame);
    EXPECT_TRUE(controller_->TakePauseRequest());
    EXPECT_FALSE(controller_->TakePauseRequest());
    Step(frame);  // held: no second request
    EXPECT_FALSE(controller_->TakePauseRequest());
    Kovan_Input_ReleaseKey(kBHKeyEscape);
    Step(frame);
  }
}

// The information key: in single player one request for the player HUD's information a
// press; in a match it shows and hides the match's HUD page instead (not while play input
// is suspended), and while that page is shown the weapon menu and the night-vision key do
// nothing.
TEST_F(PlayerControllerTest, TheInfoKeyAsksTheHudInSinglePlayerAndFlipsTheMatchPageInAMatch) {
  controller_->BindInfoKey(kBHContextNormal, 'i');
  controller_->BindWeaponMenuKey(kBHContextNormal, 'm');
  const auto press = [this](bool multiplayer, bool paused) {
    BH_ControlFrame frame;
    frame.m_bMultiplayer = multiplayer;
    frame.m_bPaused = paused;
    Kovan_Input_PressKey('i');
    Step(frame);
    Kovan_Input_ReleaseKey('i');
    Step(frame);
  };
  Step();
  const struct {
    const char* name;
    bool multiplayer, paused;
    bool request, pageShown;
  } rows[] = {
      {"single player", false, false, true, false},
      {"a match", true, false, false, true},
      {"a match, input suspended", true, true, false, true},
      {"a match again", true, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    press(row.multiplayer, row.paused);
    EXPECT_EQ(controller_->TakeInfoRequest(), row.request);
    EXPECT_FALSE(controller_->TakeInfoRequest()) << "one request a press";
    EXPECT_EQ(BH_CharacterController::IsMatchHudPageShown(), row.pageShown);
  }
  BH_CharacterController::SetMatchHudPageShown(true);
  character_.menuSteps.clear();
  Kovan_Input_PressKey('m');
  Frame();
  EXPECT_EQ(controller_->UpdateWeaponMenu(character_, kFrameTime), kBHWeaponMenuNone) << "the menu opened under the page";
  EXPECT_TRUE(character_.menuSteps.empty());
  Kovan_Input_ReleaseKey('m');
  BH_CharacterController::SetMatchHudPageShown(false);
}

// While the fly camera flies the view the character takes no look or move input (the
// reads that respect it answer 0, the fly camera's own read the key), and letting go of
// fire asks once to put the character at the camera; without the fly camera its reads
// answer 0 and fire asks nothing.
TEST_F(PlayerControllerTest, TheFlyCameraTakesTheLookAndMoveKeysAndFireLetGoMovesTheCharacterToIt) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  controller_->BindFireKey(kBHContextNormal, kFire);
  Step();
  for (const bool flying : {false, true}) {
    SCOPED_TRACE(flying ? "flying" : "not flying");
    BH_ControlFrame frame;
    frame.m_bFlyCamera = flying;
    Kovan_Input_PressKey(kForward);
    Step(frame);
    EXPECT_FLOAT_EQ(controller_->GetInputAction(kBHChannelForward, false, true), flying ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(controller_->GetFlyCamInputAction(kBHChannelForward), flying ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(controller_->GetMoveVector().z, flying ? 0.0f : 1.0f) << "the walk follows the key";
    EXPECT_EQ(controller_->IsInputIdle(), flying);
    Kovan_Input_ReleaseKey(kForward);
    Kovan_Input_PressKey(kFire);
    Step(frame);
    Kovan_Input_ReleaseKey(kFire);
    Step(frame);
    EXPECT_EQ(controller_->TakeFlyCameraTeleport(), flying);
    EXPECT_FALSE(controller_->TakeFlyCameraTeleport()) << "one move a release";
  }
}

// While a match waits for its players or counts down, the keys held move nobody and fire
// nothing, yet the pause key still answers; once play starts the same keys walk and fire.
TEST_F(PlayerControllerTest, AMatchBeforePlayKeepsTheCharacterStillButLetsThePauseKeyAnswer) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  controller_->BindFireKey(kBHContextNormal, kFire);
  controller_->BindPauseKey(kBHContextNormal, kBHKeyEscape);
  Step();
  for (const bool blocked : {true, false}) {
    SCOPED_TRACE(blocked ? "before play" : "in play");
    BH_ControlFrame frame;
    frame.m_bMultiplayer = true;
    frame.m_bMatchBlocksPlay = blocked;
    character_.SetRequests(kBHRequestFire, false);
    Kovan_Input_PressKey(kForward);
    Kovan_Input_PressKey(kFire);
    Kovan_Input_PressKey(kBHKeyEscape);
    Step(frame);
    EXPECT_FLOAT_EQ(controller_->GetMoveVector().z, blocked ? 0.0f : 1.0f);
    EXPECT_EQ((character_.requests & kBHRequestFire) != 0, !blocked);
    EXPECT_TRUE(controller_->TakePauseRequest());
    for (const int32_t key : {kForward, kFire, kBHKeyEscape}) Kovan_Input_ReleaseKey(key);
    Step(frame);
  }
}

TEST_F(PlayerControllerTest, ASemiAutomaticFiresAtItsRateHoweverFastTheTapsCome) {
  // Two fire keys pressed in turn give channel 52 a press every frame.
  controller_->BindFireKey(kBHContextNormal, kFire);
  controller_->BindFireKey(kBHContextNormal, 'g');
  Step();
  int shots = 0;
  float lastShot = -1.0f;
  float shortest = 1.0f;
  for (int frame = 0; frame < 50; ++frame) {
    Kovan_Input_PressKey(frame % 2 == 0 ? kFire : 'g');
    Kovan_Input_ReleaseKey(frame % 2 == 0 ? 'g' : kFire);
    Step();
    if (character_.requests & kBHRequestFire) {
      const float now = frame * kFrameTime;
      if (lastShot >= 0.0f) shortest = std::min(shortest, now - lastShot);
      lastShot = now;
      ++shots;
      character_.SetRequests(kBHRequestFire, false);  // the client human fires and clears it
    }
  }
  EXPECT_EQ(shots, 10);
  EXPECT_NEAR(shortest, 0.1f, 1e-4f);
}

TEST_F(PlayerControllerTest, AnEmptyWeaponSwapsAndTheNextFiresAtOnce) {
  controller_->BindFireKey(kBHContextNormal, kFire);
  Step();
  Kovan_Input_PressKey(kFire);
  Step();
  ASSERT_TRUE(character_.requests & kBHRequestFire);
  character_.requests = 0;
  character_.weapon.m_bOutOfAmmo = true;
  Kovan_Input_ReleaseKey(kFire);
  Step();
  Kovan_Input_PressKey(kFire);
  Step();
  EXPECT_EQ(character_.swaps, 1);
  EXPECT_FALSE(character_.requests & kBHRequestFire);
  Kovan_Input_ReleaseKey(kFire);
  Step();
  Kovan_Input_PressKey(kFire);
  Step();  // 0.08 s after the last shot, but the first after the swap
  EXPECT_TRUE(character_.requests & kBHRequestFire);
}

// The weapon menu key with swap, previous or next steps the menu at once out of cover and
// when idle or reloading in cover; a kill move or pick-up asked for holds it back.
TEST_F(PlayerControllerTest, TheWeaponMenuStepsAtOnceUnlessAKillMoveOrPickUpIsAsked) {
  controller_->BindWeaponMenuKey(kBHContextNormal, 'm');
  controller_->BindWeaponCycleKeys(kBHContextNormal, '[', ']');
  const struct {
    const char* what;
    int32_t key;
    bool inCover;
    uint32_t move;
    uint32_t requests;
    std::vector<int32_t> steps;
  } rows[] = {
      {"swap", 'm', false, 0, 0, {kBHChannelWeaponSwap}},
      {"previous", '[', false, 0, 0, {kBHChannelWeaponPrevious}},
      {"next", ']', false, 0, 0, {kBHChannelWeaponNext}},
      {"idle in cover", 'm', true, kBHMoveIdleInCoverPlayer, 0, {kBHChannelWeaponSwap}},
      {"reloading in cover", 'm', true, kBHMoveReloadInCover, 0, {kBHChannelWeaponSwap}},
      {"kill move asked", 'm', false, 0, kBHRequestKillMove, {}},
      {"pick-up asked", 'm', false, 0, kBHRequestPickUp, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    character_.menuSteps.clear();
    character_.inCover = row.inCover;
    character_.move = row.move;
    Step();
    character_.requests = row.requests;
    Kovan_Input_PressKey(row.key);
    Frame();
    EXPECT_EQ(controller_->UpdateWeaponMenu(character_, kFrameTime),
              row.steps.empty() ? kBHChannelWeaponSwap : row.steps[0]);
    Kovan_Input_ReleaseKey(row.key);
    EXPECT_EQ(character_.menuSteps, row.steps);
    EXPECT_EQ(controller_->GetDeferredCode(), kBHWeaponMenuNone);
    EXPECT_FALSE(character_.swapDeferred);
  }
}

// A swap asked for while stepping into cover waits, and is made once the character is idle
// in cover; one asked for while peeking (an empty weapon fired) waits the same way; one
// still waiting when the character leaves cover is made then.
TEST_F(PlayerControllerTest, ASwapAskedInACoverMoveWaitsForTheIdleInCover) {
  controller_->BindWeaponMenuKey(kBHContextNormal, 'm');
  controller_->BindFireKey(kBHContextNormal, kFire);
  character_.inCover = true;
  character_.move = kBHMoveEnterCoverPlayer;
  Step();
  Kovan_Input_PressKey('m');
  Step();
  Kovan_Input_ReleaseKey('m');
  EXPECT_TRUE(character_.menuSteps.empty());
  EXPECT_EQ(controller_->GetDeferredCode(), kBHChannelWeaponSwap);
  EXPECT_TRUE(character_.swapDeferred);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(character_.menuSteps.empty());
  character_.move = kBHMoveIdleInCoverPlayer;
  Step();
  EXPECT_EQ(character_.menuSteps, std::vector<int32_t>{kBHChannelWeaponSwap});
  EXPECT_FALSE(character_.swapDeferred);

  character_.menuSteps.clear();
  character_.move = kBHMovePeekInCoverPlayer;
  character_.peeking = true;
  character_.weapon.m_bOutOfAmmo = true;
  character_.requests = kBHRequestReload;
  Kovan_Input_PressKey(kFire);
  Step();
  Kovan_Input_ReleaseKey(kFire);
  EXPECT_EQ(character_.swaps, 0);
  EXPECT_EQ(character_.requests & kBHRequestReload, 0u);
  EXPECT_TRUE(character_.swapDeferred);
  Step();
  EXPECT_TRUE(character_.menuSteps.empty());
  character_.inCover = false;
  character_.move = 0;
  Step();
  EXPECT_EQ(character_.menuSteps, std::vector<int32_t>{kBHChannelWeaponSwap});
  EXPECT_EQ(controller_->GetDeferredCode(), kBHWeaponMenuNone);
}

TEST_F(PlayerControllerTest, WithNoWeaponWithRoundsAnEmptyOneDoesNothing) {
  controller_->BindFireKey(kBHContextNormal, kFire);
  character_.weapon.m_bOutOfAmmo = true;
  character_.spareHasRounds = false;
  Step();
  Kovan_Input_PressKey(kFire);
  Step();
  EXPECT_EQ(character_.swaps, 1);
  EXPECT_EQ(character_.requests & kBHRequestFire, 0u);
}

TEST_F(PlayerControllerTest, SprintPressedWhileReloadingCancelsItAndSidewaysSprintIsRefused) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  controller_->BindSprintKey(kBHContextNormal, kSprint);
  Step();
  struct Row {
    int32_t direction;
    bool sprints;
    bool reloadKept;
  };
  const Row rows[] = {{kForward, true, false}, {kRight, false, true}};
  for (const Row& row : rows) {
    character_.requests = kBHRequestReload;
    character_.sprinting = false;
    Kovan_Input_PressKey(row.direction);
    Step();
    Kovan_Input_PressKey(kSprint);
    Step();
    EXPECT_EQ(character_.sprinting, row.sprints) << row.direction;
    EXPECT_EQ((character_.requests & kBHRequestReload) != 0, row.reloadKept) << row.direction;
    EXPECT_LE(character_.speed, row.sprints ? 2.0f : 1.0f);
    Kovan_Input_ReleaseKey(kSprint);
    Kovan_Input_ReleaseKey(row.direction);
    Step();
  }
}

TEST_F(PlayerControllerTest, HoldingSprintWhileReloadingKeepsTheReload) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  controller_->BindSprintKey(kBHContextNormal, kSprint);
  Step();
  Kovan_Input_PressKey(kForward);
  Kovan_Input_PressKey(kSprint);
  Step();
  Step();  // the sprint key held, not pressed this frame
  character_.sprinting = false;
  character_.requests = kBHRequestReload;
  Step();
  EXPECT_FALSE(character_.sprinting);
  EXPECT_TRUE(character_.requests & kBHRequestReload);
}

// A throw asked for stops a sprint that goes on with the key held; a fresh press while
// the throw is asked sprints all the same.
TEST_F(PlayerControllerTest, AThrowAskedForStopsAHeldSprintButNotAFreshPress) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  controller_->BindSprintKey(kBHContextNormal, kSprint);
  controller_->BindThrowKey(kBHContextNormal, 'g');
  Step();
  Kovan_Input_PressKey(kForward);
  Kovan_Input_PressKey(kSprint);
  Step();
  ASSERT_TRUE(character_.sprinting);
  Kovan_Input_PressKey('g');
  Step();
  EXPECT_TRUE(character_.sprinting) << "the throw is asked for as the key comes up";
  Kovan_Input_ReleaseKey('g');
  Step();
  EXPECT_TRUE(character_.requests & kBHRequestThrow);
  EXPECT_FALSE(character_.sprinting);
  Kovan_Input_ReleaseKey(kSprint);
  Step();
  Kovan_Input_PressKey('g');
  Step();
  Kovan_Input_ReleaseKey('g');
  Kovan_Input_PressKey(kSprint);
  Step();
  EXPECT_TRUE(character_.requests & kBHRequestThrow);
  EXPECT_TRUE(character_.sprinting) << "pressed in the throw's frame";
}

TEST_F(PlayerControllerTest, PickUpNeedsAQuarterSecondHoldAndReloadATap) {
  controller_->BindPickUpKey(kBHContextNormal, kPickUp);
  controller_->BindReloadKey(kBHContextNormal, kReload);
  Step();
  Kovan_Input_PressKey(kPickUp);
  int firstFrame = -1;
  for (int frame = 1; frame <= 20 && firstFrame < 0; ++frame) {
    Step();
    if (character_.requests & kBHRequestPickUp) firstFrame = frame;
  }
  EXPECT_NEAR(firstFrame * kFrameTime, 0.25f, kFrameTime);
  Kovan_Input_ReleaseKey(kPickUp);
  Kovan_Input_PressKey(kReload);
  Step();
  EXPECT_FALSE(character_.requests & kBHRequestReload);  // the tap completes on its release
  Kovan_Input_ReleaseKey(kReload);
  Step();
  EXPECT_TRUE(character_.requests & kBHRequestReload);
}

TEST_F(PlayerControllerTest, TheStickPulledFullyBackLeavesCoverPastMinusPointNineFive) {
  Normal().AddAxisBinding(kBHChannelForward, kStick, 1.0f, 0.0f, -1.0f, Kovan_Input_AxisBinding::kBoth, 1.0f);
  character_.inCover = true;
  const struct {
    float stick;
    bool leaves;
  } rows[] = {{-0.95f, false}, {-0.951f, true}};
  for (const auto& row : rows) {
    character_.coverRequested = false;
    StepWithStick(row.stick);
    EXPECT_EQ(character_.coverRequested, row.leaves) << row.stick;
  }
}

TEST_F(PlayerControllerTest, TheViewToggleGoesBackToTheNormalViewFromAnyOther) {
  controller_->BindViewToggleKey(kBHContextNormal, 'v');
  Step();
  const struct {
    int32_t from;
    int32_t to;
  } rows[] = {{1, 0}, {0, 1}, {3, 1}, {5, 1}};
  for (const auto& row : rows) {
    BH_SetViewMode(row.from);
    Kovan_Input_PressKey('v');
    Step();
    EXPECT_EQ(BH_ViewMode_Get(), row.to) << row.from;
    Kovan_Input_ReleaseKey('v');
    Step();
  }
  BH_SetViewMode(1);
}

TEST_F(PlayerControllerTest, NightVisionGivesUpTheReloadAndKeepsCoverAwayWhileAsked) {
  controller_->BindNightVisionKey(kBHContextNormal, 'n');
  controller_->BindCoverKey(kBHContextNormal, 'c');
  Step();
  character_.requests = kBHRequestReload;
  Kovan_Input_PressKey('n');
  Step();
  EXPECT_EQ(character_.requests, kBHRequestNightVisionToggle);
  Kovan_Input_PressKey('c');
  Step();  // the goggles' request still waits for the human
  EXPECT_FALSE(character_.coverRequested);
  character_.requests = 0;
  Kovan_Input_ReleaseKey('c');
  Step();
  Kovan_Input_PressKey('c');
  Step();
  EXPECT_TRUE(character_.coverRequested);
}

// Equipment is busy unless the detonator, the goggles and the selected explosive are all
// carried and at rest and the explosive is not busy; busy equipment keeps the goggles'
// toggle away.
TEST_F(PlayerControllerTest, EquipmentIsBusyUnlessEveryItemIsCarriedAndAtRest) {
  controller_->BindNightVisionKey(kBHContextNormal, 'n');
  const BH_CarriedEquipment atRest = character_.equipment;
  const struct {
    const char* what;
    void (*change)(BH_CarriedEquipment&);
    bool busy;
  } rows[] = {
      {"all at rest", [](BH_CarriedEquipment&) {}, false},
      {"no detonator", [](BH_CarriedEquipment& e) { e.m_bDetonator = false; }, true},
      {"no goggles", [](BH_CarriedEquipment& e) { e.m_bGoggles = false; }, true},
      {"no explosive", [](BH_CarriedEquipment& e) { e.m_bExplosive = false; }, true},
      {"detonator in use", [](BH_CarriedEquipment& e) { e.m_iDetonatorState = 1; }, true},
      {"goggles switching", [](BH_CarriedEquipment& e) { e.m_iGogglesState = 2; }, true},
      {"explosive in hand", [](BH_CarriedEquipment& e) { e.m_iExplosiveState = 4; }, true},
      {"explosive busy", [](BH_CarriedEquipment& e) { e.m_bExplosiveBusy = true; }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    character_.equipment = atRest;
    row.change(character_.equipment);
    EXPECT_EQ(BH_CharacterController::IsEquipmentBusy(character_), row.busy);
    character_.requests = 0;
    Step();
    Kovan_Input_PressKey('n');
    Step();
    Kovan_Input_ReleaseKey('n');
    EXPECT_EQ((character_.requests & kBHRequestNightVisionToggle) != 0, !row.busy);
  }
}

// The throw key counts on its release, and asks for a throw for that frame only: with the
// selected explosive at rest and allowing it, the rest of the equipment at rest and a
// cover action free to start. The frame a throw is asked for leaves the kill-move request
// as it was (otherwise the kill-move key's channel sets it).
TEST_F(PlayerControllerTest, TheThrowKeyAsksForAThrowForOneFrameOnlyWhenEverythingAllowsIt) {
  controller_->BindThrowKey(kBHContextNormal, 'g');
  const BH_CarriedEquipment atRest = character_.equipment;
  const struct {
    const char* what;
    void (*change)(FakeCharacter&);
    bool throws;
  } rows[] = {
      {"all at rest", [](FakeCharacter&) {}, true},
      {"no explosive", [](FakeCharacter& c) { c.equipment.m_bExplosive = false; }, false},
      {"explosive in hand", [](FakeCharacter& c) { c.equipment.m_iExplosiveState = 4; }, false},
      {"explosive refuses", [](FakeCharacter& c) { c.equipment.m_bExplosiveThrowable = false; }, false},
      {"goggles switching", [](FakeCharacter& c) { c.equipment.m_iGogglesState = 2; }, false},
      {"cover action held", [](FakeCharacter& c) { c.coverActionFree = false; }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    character_.equipment = atRest;
    character_.coverActionFree = true;
    row.change(character_);
    character_.requests = 0;
    Step();
    Kovan_Input_PressKey('g');
    Step();
    EXPECT_FALSE(character_.requests & kBHRequestThrow);  // not on the press
    Kovan_Input_ReleaseKey('g');
    character_.requests |= kBHRequestKillMove;
    Step();
    EXPECT_EQ((character_.requests & kBHRequestThrow) != 0, row.throws);
    EXPECT_EQ((character_.requests & kBHRequestKillMove) != 0, row.throws);
    Step();
    EXPECT_FALSE(character_.requests & kBHRequestThrow);
  }
}

// Switched on, the overlay's elements come in one after another (element 4 at once, 1
// after 0.1 s, 2 after 0.4 s, 3 after 0.6 s, each over 0.3 s); switched off it fades out
// after 0.1 s over 0.3 s and is idle again; a finished fade is idle at once.
TEST_F(PlayerControllerTest, TheNightVisionOverlayFadesItsElementsInOneAfterAnotherAndOut) {
  BH_NightVisionOverlay& overlay = BH_NightVisionOverlay_Get();
  EXPECT_EQ(overlay.m_eFade, BH_NightVisionFade::kIdle);
  character_.gogglesSwitched = character_.gogglesOn = true;
  const struct {
    int frames;
    float levels[4];
  } rows[] = {
      {10, {1.0f / 3.0f, 0.0f, 0.0f, 2.0f / 3.0f}},
      {15, {1.0f, 1.0f / 3.0f, 0.0f, 1.0f}},
      {25, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frames);
    for (int i = 0; i < row.frames; ++i) Step();
    EXPECT_EQ(overlay.m_eFade, BH_NightVisionFade::kIn);
    // Within a frame of the fade's share: the delays fall on frame edges.
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(overlay.m_afLevels[e], row.levels[e], 0.07f) << e;
  }
  character_.gogglesSwitched = true;
  character_.gogglesOn = false;
  for (int i = 0; i < 19; ++i) Step();
  EXPECT_EQ(overlay.m_eFade, BH_NightVisionFade::kOut);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(overlay.m_eFade, BH_NightVisionFade::kIdle);
  controller_->SetNightVisionFade(true, true);
  EXPECT_EQ(overlay.m_eFade, BH_NightVisionFade::kIdle);
  EXPECT_FLOAT_EQ(overlay.m_afLevels[3], 0.0f);
}

// A change to another weapon shows its information from nothing: the name over a second,
// the second line over half a second once half a second has passed; a change to the
// weapon already shown, or a menu step asked for while a kill move is, leaves it shown.
TEST_F(PlayerControllerTest, AChangeToAnotherWeaponFadesItsInformationInNameFirst) {
  controller_->BindWeaponMenuKey(kBHContextNormal, 'm');
  controller_->BindFireKey(kBHContextNormal, kFire);
  const BH_WeaponInfoDisplay& display = BH_WeaponInfoDisplay_Get();
  Step();
  EXPECT_FLOAT_EQ(display.m_afLevels[0], 1.0f) << "at rest the information is shown";
  EXPECT_FLOAT_EQ(display.m_afLevels[1], 1.0f);
  const auto press = [&](int32_t key) {
    Kovan_Input_PressKey(key);
    Step();
    Kovan_Input_ReleaseKey(key);
  };
  character_.nextHudId = 7;
  press('m');
  EXPECT_EQ(controller_->GetSelectedWeaponHudId(), 7u);
  EXPECT_EQ(display.m_uShownHudId, 7u);
  const struct {
    int frames;  // of 0.02 s since the change
    float name;
    float second;
  } rows[] = {{10, 0.2f, 0.0f}, {24, 0.48f, 0.0f}, {35, 0.7f, 0.44f}, {60, 1.0f, 1.0f}};
  int frames = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frames);
    for (; frames < row.frames; ++frames) Step();
    EXPECT_NEAR(display.m_afLevels[0], row.name, 1e-3f);
    EXPECT_NEAR(display.m_afLevels[1], row.second, 0.041f);  // the delay ends within a frame
  }
  press('m');  // the same weapon again
  EXPECT_FLOAT_EQ(display.m_afLevels[0], 1.0f);
  Step();  // the key seen up for a frame: pressed again at once, the press would wait for one
  character_.nextHudId = 9;
  character_.requests = kBHRequestKillMove;
  Kovan_Input_PressKey('m');
  Frame();
  controller_->UpdateWeaponMenu(character_, kFrameTime);
  Kovan_Input_ReleaseKey('m');
  EXPECT_EQ(display.m_uShownHudId, 7u) << "the menu was held back";
  character_.requests = 0;
  character_.weapon.m_bOutOfAmmo = true;  // firing an empty weapon changes it too
  press(kFire);
  EXPECT_EQ(character_.swaps, 1);
  EXPECT_EQ(display.m_uShownHudId, 9u);
  EXPECT_NEAR(display.m_afLevels[0], 0.02f, 1e-4f) << "restarted in this frame";
}

namespace {

// A GUI element named only by its hash, with the animations given.
class FadeElement : public Kovan_GUIMenu_Object {
 public:
  FadeElement(uint32_t nameHash, const std::vector<Kovan_GUIMenu_AnimInstance>& animations)
      : Kovan_GUIMenu_Object(1) {
    m_uNameHash = nameHash;
    for (const Kovan_GUIMenu_AnimInstance& animation : animations) AddAnimation(animation);
  }
  void Draw(uint32_t) override {}
  bool Read(Kovan_GUIMenu_ReadContext&, Kovan_GUIMenu_Object*, int32_t) override { return false; }
};

Kovan_GUIMenu_AnimInstance Animation(const Kovan_GUIMenu_AnimTemplate& shape, float rate, float delay) {
  Kovan_GUIMenu_AnimInstance animation;
  animation.m_pTemplate = &shape;
  animation.m_fRate = rate;
  animation.m_fStartDelay = delay;
  return animation;
}

}  // namespace

// The page's elements time the fades by their first animation's play time (length over
// rate, whatever the rate's sign) and start delay; the weapon information's second line
// by its second animation. Elements the page lacks, found deeper in it or not at all,
// keep the defaults.
TEST(PlayerFadeTimings, ThePagesElementsTimeTheFadesByTheirAnimations) {
  Kovan_GUIMenu_AnimTemplate shape;
  shape.m_fLength = 0.6f;
  FadeElement page(Kovan_Hash_NameNoCase(kBHPlayerFadePage), {});
  auto* group = new FadeElement(0x1234, {});
  page.AddChild(group);
  page.AddChild(new FadeElement(kBHFadeElementNightVisionIn, {Animation(shape, 2.0f, 0.05f)}));
  group->AddChild(new FadeElement(kBHFadeElementOverlay3, {Animation(shape, -1.0f, 0.7f)}));
  page.AddChild(new FadeElement(kBHFadeElementOverlay4, {}));  // no animation
  page.AddChild(new FadeElement(kBHFadeElementWeaponInfo,
                                {Animation(shape, 0.5f, 9.0f), Animation(shape, 3.0f, 0.25f)}));
  BH_PlayerFadeTimings timings;
  BH_PlayerFadeTimings_Read(page, &timings);
  const BH_PlayerFadeTimings defaults;
  EXPECT_FLOAT_EQ(timings.m_afDurations[0], 0.3f);
  EXPECT_FLOAT_EQ(timings.m_afDelays[0], 0.05f);
  EXPECT_FLOAT_EQ(timings.m_afDurations[2], 0.6f) << "a reversed animation plays as long";
  EXPECT_FLOAT_EQ(timings.m_afDelays[2], 0.7f);
  EXPECT_FLOAT_EQ(timings.m_afDurations[3], defaults.m_afDurations[3]);
  EXPECT_FLOAT_EQ(timings.m_afDelays[3], defaults.m_afDelays[3]);
  EXPECT_FLOAT_EQ(timings.m_afDurations[1], defaults.m_afDurations[1]) << "not on the page";
  EXPECT_FLOAT_EQ(timings.m_fOutDuration, defaults.m_fOutDuration);
  EXPECT_FLOAT_EQ(timings.m_fNameDuration, 1.2f);
  EXPECT_FLOAT_EQ(timings.m_fSecondDuration, 0.2f);
  EXPECT_FLOAT_EQ(timings.m_fSecondDelay, 0.25f) << "the name's delay is not taken";
}

// In single player the freeze key stops the game's time and gives back the scale it
// stopped when pressed again; in a match it does nothing.
TEST_F(PlayerControllerTest, TheFreezeKeyStopsTimeAndGivesItBackInSinglePlayerOnly) {
  const float before = Kovan_Time_GetTimeScale();
  controller_->BindTimeFreezeKey(kBHContextNormal, 't');
  Step();
  Kovan_Time_SetTimeScale(0.5f);
  const auto press = [this](bool multiplayer) {
    Kovan_Input_PressKey('t');
    Frame();
    BH_ControlFrame frame;
    frame.m_fDt = kFrameTime;
    frame.m_bMultiplayer = multiplayer;
    controller_->Update(character_, frame);
    Kovan_Input_ReleaseKey('t');
    Step();
  };
  press(false);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.0f);
  press(false);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.5f);
  press(true);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.5f);
  Kovan_Time_SetTimeScale(before);
}

TEST_F(PlayerControllerTest, TheStateMessageCarriesTheCharactersRecord) {
  Kovan_Message* message = controller_->BuildStateMessage(character_);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->m_uId, kBHMsgControllerState);
  EXPECT_EQ(message->m_uLength, kBHControllerStateBytes);
  EXPECT_EQ(message->m_pPayload[kBHControllerFlagsByte], 0x5a);
  Kovan_Message_Free(message);
}

TEST_F(PlayerControllerTest, AScriptedFilePressesAndReleasesKeysOnItsFrames) {
  controller_->BindMoveKeys(kBHContextNormal, kForward, 's', 'a', kRight);
  Step();
  ASSERT_TRUE(BH_PlayerScript_LoadText("# forward for three frames\n0 press 119\n\n3 release 119\n"));
  std::vector<float> forward;
  std::vector<bool> done;
  while (forward.size() < 6) {
    BH_PlayerScript_Step();
    Step();
    forward.push_back(controller_->GetMoveVector().z);
    done.push_back(BH_PlayerScript_IsDone());
  }
  EXPECT_EQ(forward, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
  // Done from the frame of the last edge; nothing loaded is never done.
  EXPECT_EQ(done, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_FALSE(BH_PlayerScript_IsPlaying());
  BH_PlayerScript_Clear();
  EXPECT_FALSE(BH_PlayerScript_IsDone());
}

TEST_F(PlayerControllerTest, AScriptWithABadLineIsRefusedWhole) {
  ASSERT_TRUE(BH_PlayerScript_LoadText("0 press 119\n9 release 119\n"));
  const char* bad[] = {"x press 119", "1 hold 119", "1 press 0", "1 press 434", "-1 press 5", "1 press",
                       "5 press 119\n4 release 119"};
  for (const char* text : bad) {
    EXPECT_FALSE(BH_PlayerScript_LoadText(text)) << text;
    EXPECT_TRUE(BH_PlayerScript_IsPlaying()) << text << ": the script before it stays";
  }
}

// The "Players" set of the character's resource: the keys it has replace the tuning's,
// named or known by hash only; without a set the defaults come back.
TEST(ControllerTuning, ThePlayersSetReplacesTheKeysItHas) {
  constexpr uint32_t kResource = 0x1234;
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kResource;
  const std::pair<uint32_t, float> values[] = {{Kovan_Hash_NameNoCase("TurnTurboMaxSpeed"), 360.0f},
                                               {0x09fcba5c, 2.5f},
                                               {0xe850ca21, 5.0f},
                                               {0xd55f94e6, 40.0f}};
  for (const auto& [key, value] : values)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value)));
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = Kovan_Hash_NameNoCase(kBHControllerTuningCategory);
  category.m_axSets = {set};
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  const Kovan_PropertySet* found = Kovan_PropertySet_Find(category.m_uHash, kResource);
  ASSERT_NE(found, nullptr);
  BH_LookTuning_Get().m_fTiltMaxSpeed = 1.0f;
  BH_LookTuning_Read(found);
  EXPECT_FLOAT_EQ(BH_LookTuning_Get().m_fTurnTurboMaxSpeed, 360.0f);
  EXPECT_FLOAT_EQ(BH_LookTuning_Get().m_fTurnMouseSensitivity, 2.5f);
  EXPECT_FLOAT_EQ(BH_LookTuning_Get().m_fTiltMaxSpeed, 1.0f);  // not in the set: kept
  BH_SprintTuning sprint;
  BH_SprintTuning_Read(*found, &sprint);
  EXPECT_FLOAT_EQ(sprint.m_fSprintTime, 5.0f);
  EXPECT_FLOAT_EQ(sprint.m_fAirAcceleration, 40.0f);
  EXPECT_FLOAT_EQ(sprint.m_fRecoveryDelay, 1.0f);
  BH_PlayerController controller(kCharacter, sprint);
  EXPECT_FLOAT_EQ(controller.GetSprintLeft(), 5.0f);
  BH_LookTuning_Read(nullptr);
  EXPECT_FLOAT_EQ(BH_LookTuning_Get().m_fTiltMaxSpeed, 90.0f);
  Kovan_PropertyDatabase_Clear();
  Kovan_Input_ClearActionStacks();
}

}  // namespace
