// The local player's control frame: the player controller (context choice, turbo, look,
// movement and sprint, the request bits) with the keyboard scheme's bindings, then the
// motion input and the stick's locomotion step, on a character that answers from fields.
// The baseline reads the 70 channels of the same map directly.

#include <benchmark/benchmark.h>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "game/characters/BH_CharacterLocomotion.h"
#include "game/characters/BH_MotionInput.h"
#include "game/options/BH_ControlScheme.h"
#include "game/player/BH_PlayerController.h"

namespace {

constexpr uint32_t kCharacter = 101000;
// A step of 20 ms, that is 50 control frames a second. The controller's frame, the locomotion step
// and the motion input all take it, so the three advance by the same time.
constexpr float kDt = 0.02f;

// Keeps just the request bits, the aim direction and the motion input between calls. The setters
// for cover, crouch, aiming, sprint and look point do nothing, so the matching queries answer the
// same in every iteration and the character's state does not drift during a long run.
class StillCharacter final : public BH_ControlledCharacter {
 public:
  float GetHealth() const override { return 100.0f; }
  Kovan_Vector3 GetPosition() const override { return {}; }
  Kovan_Matrix33 GetOrientation() const override { return Kovan_Matrix33::Identity(); }
  Kovan_Vector3 GetVelocity() const override { return {}; }
  bool IsInCover() const override { return false; }
  bool IsInCoverMode() const override { return false; }
  bool IsOnLadder() const override { return false; }
  bool IsFalling() const override { return false; }
  bool IsActionBlockedByMove() const override { return false; }
  uint32_t GetRequests() const override { return m_uRequests; }
  void SetRequests(uint32_t mask, bool on) override {
    // Sets or clears the mask's bits and leaves the others as they were: with requests 0101, mask
    // 0100 switched off leaves 0001.
    m_uRequests = on ? m_uRequests | mask : m_uRequests & ~mask;
  }
  void SetCoverRequested(bool) override {}
  void ToggleCrouch() override {}
  void SetAiming(bool) override {}
  bool IsSprinting() const override { return false; }
  void SetSprinting(bool) override {}
  Kovan_Vector3 GetAimDirection() const override { return m_xAim; }
  void SetAimDirection(const Kovan_Vector3& direction) override { m_xAim = direction; }
  void SetLookPoint(const Kovan_Vector3&) override {}
  Kovan_Vector3 GetEyePoint() const override { return {}; }
  // The interface passes no time, so the step comes from kDt. The motion input runs inside this
  // call, so its work is timed with whatever called it.
  void SetMotion(float speed, float heading) override { m_xMotion.SetMotion(speed, heading, kDt, 1.0f); }
  BH_ControlledWeapon GetWeapon() const override { return BH_ControlledWeapon{true, false, 10.0f}; }
  bool IsSwapPending() const override { return false; }
  bool CanToggleNightVision() const override { return false; }
  bool SwapToNextWeapon() override { return false; }
  void WriteControllerState(uint8_t*) const override {}

  uint32_t m_uRequests = 0;
  Kovan_Vector3 m_xAim{0.0f, 0.0f, 1.0f};
  BH_MotionInput m_xMotion{true};
};

void BM_ControlFrame(benchmark::State& state) {
  BH_PlayerController controller(kCharacter);
  // Bindings are applied once, before the loop, so their cost stays out of the measured time.
  BH_ControlScheme_ApplyDevice(controller, 0);
  StillCharacter character;
  BH_CharacterLocomotion locomotion;
  BH_ControlFrame frame;
  frame.m_fDt = kDt;
  for (auto _ : state) {
    // Update has to come before GetMoveVector, so that the locomotion step works on the vector of
    // this frame. The step is built anew each time, while controller, character and locomotion
    // carry their state from one iteration to the next.
    controller.Update(character, frame);
    BH_LocomotionFrame step;
    step.m_xMove = controller.GetMoveVector();
    step.m_fDt = kDt;
    benchmark::DoNotOptimize(locomotion.Step(step));
  }
  // The call takes no controller: it clears stacks held outside this function, which would
  // otherwise carry over into the next benchmark.
  Kovan_Input_ClearActionStacks();
}
BENCHMARK(BM_ControlFrame)->Unit(benchmark::kMicrosecond);

void BM_ReadChannelsDirectly(benchmark::State& state) {
  BH_PlayerController controller(kCharacter);
  BH_ControlScheme_ApplyDevice(controller, 0);
  const Kovan_Input_ActionMap& map = controller.GetContext(kBHContextNormal);
  for (auto _ : state) {
    float sum = 0.0f;
    // The count is cast so that the comparison is signed on both sides; the last channel read is
    // kBHPlayerChannels - 1. No controller update runs in this loop, so it times the lookups
    // alone.
    for (int32_t channel = 0; channel < static_cast<int32_t>(kBHPlayerChannels); ++channel)
      sum += map.GetValue(channel);
    benchmark::DoNotOptimize(sum);
  }
  Kovan_Input_ClearActionStacks();
}
BENCHMARK(BM_ReadChannelsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
