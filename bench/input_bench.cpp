// One input frame with 20 action channels: the key snapshot, the mouse and an XInput
// pad polled into the tables, then one owner's map of 20 channels evaluated (a mix of
// held and pressed keys, smoothed axes, a hold, taps and a combination, 2 bindings each).
// The second figure is the map evaluation alone.

#include <benchmark/benchmark.h>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/app/input/Kovan_InputState.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

constexpr int32_t kChannels = 20;
constexpr uint32_t kOwner = 1;

void AddChannel(Kovan_Input_ActionMap& map, int32_t channel) {
  const int32_t key = 'a' + channel;
  switch (channel % 5) {
    case 0:
      map.AddKeyBinding(channel, key, Kovan_Input_KeyBinding::kHeld, 1.0f);
      map.AddAxisBinding(channel, kKovanInputAxisStickX, 1.0f, 0.2f, -1.0f, 0, 2.0f);
      break;
    case 1:
      map.AddKeyBinding(channel, key, Kovan_Input_KeyBinding::kPressed, 1.0f);
      map.AddKeyBinding(channel, kKovanInputPadButton0, Kovan_Input_KeyBinding::kPressed, 1.0f);
      break;
    case 2:
      map.AddHoldBinding(channel, key, 1.0f, 1.0f, 1, 0);
      map.AddAxisBinding(channel, kKovanInputAxisMouseX, 1.0f, 0.0f, 0.0f, 0, 1.0f);
      break;
    case 3:
      map.AddKeyMultiTapBinding(channel, key, 2, 2, 0.3f, 0.2f, 1.0f);
      map.AddMultiTapBinding(channel, kKovanInputAxisStickY, 1, 0, 1.0f, 0.1f, 0.5f, -1.0f);
      break;
    default:
      map.AddComboBinding(channel,
                          Kovan_Input_New<Kovan_Input_KeyBinding>(key, Kovan_Input_KeyBinding::kHeld, 1.0f),
                          Kovan_Input_New<Kovan_Input_KeyBinding>(416, Kovan_Input_KeyBinding::kHeld, 1.0f),
                          1.0f, Kovan_Input_ComboBinding::kModeProduct);
      map.AddKeyBinding(channel, key + 1, Kovan_Input_KeyBinding::kNotHeld, -1.0f);
      break;
  }
}

// The input layer with an active XInput pad and one owner's 20-channel map.
struct Scene {
  Kovan_Input_ActionMap map{kChannels};

  Scene() {
    Kovan_Platform_GetWindowState().active = true;
    Kovan_PadDesc pad;
    pad.kind = Kovan_PadKind::XInput;
    pad.vendorId = 0x045E;
    pad.productId = 0x028E;
    Kovan_Pad_TestAttach(pad);
    Kovan_Input_Init();
    Kovan_Guid guid;
    if (Kovan_Input_GetPadGuid(0, &guid)) Kovan_Input_SelectPad(guid);
    Kovan_XInput_Gamepad gamepad;
    gamepad.thumbLX = 20000;
    gamepad.thumbLY = -30000;
    gamepad.buttons = kKovanXInputA;
    Kovan_XInput_TestSetGamepad(0, gamepad);
    for (int32_t channel = 0; channel < kChannels; ++channel) AddChannel(map, channel);
    Kovan_Input_CreateOwner(kOwner, &map);
    for (int32_t key = 'a'; key < 'a' + kChannels; key += 2) Kovan_Input_PressKey(key);
  }
  ~Scene() {
    Kovan_Input_ClearActionStacks();
    Kovan_Input_Shutdown();
  }
};

void BM_InputFrame20Channels(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
    benchmark::DoNotOptimize(scene.map.GetValue(0));
  }
}
BENCHMARK(BM_InputFrame20Channels);

void BM_ActionMapEvaluate20Channels(benchmark::State& state) {
  Scene scene;
  Kovan_Input_BeginFrame();
  for (auto _ : state) {
    Kovan_Input_UpdateActionMaps();
    benchmark::DoNotOptimize(scene.map.GetValue(0));
  }
}
BENCHMARK(BM_ActionMapEvaluate20Channels);

}  // namespace

BENCHMARK_MAIN();
