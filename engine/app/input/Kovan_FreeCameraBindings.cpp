/*
 * Fills the free camera's single action map from constant tables, one row per key or axis binding.
 * A rebuild empties the map, adds the keyboard and mouse rows and, when a pad is listed, the rows
 * chosen by the name of pad 0. Each layout is also scanned for its two fast keys, which are
 * combined into one extra binding. The map is a static made on first request, so readers and the
 * rebuild share the same object.
 */
#include "engine/app/input/Kovan_FreeCameraBindings.h"

#include <span>

#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/app/input/Kovan_InputBinding.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/text/Kovan_Text.h"

namespace {

constexpr bool kAxis = true;
constexpr bool kKey = false;

// Several rows may name one channel; the map then adds the highest positive and the lowest
// negative result, so keys 119 and 115 on channel 0 cancel out when both give the same value.
struct Row {
  int32_t channel;
  bool isAxis;
  int32_t input;  // key code or axis index
  float weight;
};

constexpr Row kKeyboardAndMouse[] = {
    {0, kKey, 119, 1.0f},  {0, kKey, 115, -1.0f}, {1, kKey, 97, -1.0f},  {1, kKey, 100, 1.0f},
    {2, kKey, 294, -1.0f}, {2, kKey, 296, 1.0f},  {3, kKey, 293, -1.0f}, {3, kKey, 295, 1.0f},
    {4, kAxis, 2, 1.0f},   {5, kAxis, 1, 1.0f},   {6, kKey, 272, 1.0f},  {6, kKey, 273, 1.0f},
    {8, kKey, 274, 1.0f},  {9, kKey, 114, 1.0f},  {10, kKey, 121, 1.0f},
};

constexpr Row k360Pads[] = {
    {0, kAxis, 4, 1.0f},   {0, kKey, 435, 1.0f}, {0, kKey, 436, -1.0f}, {1, kAxis, 3, 1.0f},
    {1, kKey, 437, -1.0f}, {1, kKey, 438, 1.0f}, {2, kKey, 454, -1.0f}, {2, kKey, 451, 1.0f},
    {3, kKey, 453, -1.0f}, {3, kKey, 452, 1.0f}, {4, kAxis, 25, 1.0f},  {5, kAxis, 24, 1.0f},
    {6, kKey, 455, 1.0f},  {6, kKey, 456, 1.0f}, {8, kKey, 461, 1.0f},  {8, kKey, 462, 1.0f},
    {8, kAxis, 23, 1.0f},  {9, kKey, 459, 1.0f}, {9, kKey, 460, 1.0f},  {10, kKey, 458, 1.0f},
};

constexpr Row kPlayStation3Pads[] = {
    {0, kAxis, 4, 1.0f},   {0, kKey, 455, 1.0f}, {0, kKey, 457, -1.0f}, {1, kAxis, 3, 1.0f},
    {1, kKey, 458, -1.0f}, {1, kKey, 456, 1.0f}, {2, kKey, 463, -1.0f}, {2, kKey, 465, 1.0f},
    {3, kKey, 466, -1.0f}, {3, kKey, 464, 1.0f}, {4, kAxis, 26, 1.0f},  {5, kAxis, 23, 1.0f},
    {6, kKey, 461, 1.0f},  {6, kKey, 462, 1.0f}, {8, kKey, 459, 1.0f},  {8, kKey, 460, 1.0f},
    {9, kKey, 452, 1.0f},  {9, kKey, 453, 1.0f}, {10, kKey, 451, 1.0f},
};

constexpr Row kOtherPads[] = {
    {0, kAxis, 4, 1.0f},   {0, kKey, 435, 1.0f}, {0, kKey, 436, -1.0f}, {1, kAxis, 3, 1.0f},
    {1, kKey, 437, -1.0f}, {1, kKey, 438, 1.0f}, {2, kKey, 451, -1.0f}, {2, kKey, 453, 1.0f},
    {3, kKey, 454, -1.0f}, {3, kKey, 452, 1.0f}, {4, kAxis, 23, 1.0f},  {5, kAxis, 26, 1.0f},
    {6, kKey, 457, 1.0f},  {6, kKey, 462, 1.0f}, {8, kKey, 455, 1.0f},  {8, kKey, 456, 1.0f},
    {9, kKey, 460, 1.0f},  {9, kKey, 461, 1.0f}, {10, kKey, 459, 1.0f},
};

// The pad layout by the first controller's name (a case-sensitive substring test).
std::span<const Row> PadRows(const char* name) {
  int32_t unused = 0;
  // Tested first, so a name holding both substrings gets the 360 layout.
  if (Kovan_Text_Find(name, "360", &unused)) return k360Pads;
  if (Kovan_Text_Find(name, "PLAYSTATION(R)3", &unused)) return kPlayStation3Pads;
  return kOtherPads;
}

void AddRows(Kovan_Input_ActionMap& map, std::span<const Row> rows) {
  for (const Row& row : rows) {
    if (row.isAxis) {
      map.AddAxisBinding(row.channel, row.input, row.weight, 0.0f, -1.0f, Kovan_Input_AxisBinding::kBoth,
                         1.0f);
    } else {
      map.AddKeyBinding(row.channel, row.input, Kovan_Input_KeyBinding::kHeld, row.weight);
    }
  }
}

// "Fastest": the product of two new held bindings of the two "fast" keys of the rows.
void AddFastestCombination(Kovan_Input_ActionMap& map, std::span<const Row> rows) {
  int32_t keys[2] = {};
  int32_t found = 0;
  for (const Row& row : rows) {
    // Takes the first two key rows of channel 6, such as 272 and 273 for the keyboard; axis rows
    // are skipped, and a layout with fewer than two adds no combination.
    if (row.channel == kKovanFreeCameraFast && !row.isAxis && found < 2) keys[found++] = row.input;
  }
  if (found < 2) return;
  // Creates new bindings because AddComboBinding takes over both and deletes them on failure,
  // while those of channel 6 stay linked in their own list.
  const auto heldKey = [](int32_t key) {
    return Kovan_Input_New<Kovan_Input_KeyBinding>(key, Kovan_Input_KeyBinding::kHeld, 1.0f);
  };
  map.AddComboBinding(kKovanFreeCameraFastest, heldKey(keys[0]), heldKey(keys[1]), 1.0f,
                      Kovan_Input_ComboBinding::kModeProduct);
}

// Runs once per layout, so a keyboard fast key and a pad fast key do not combine with each other.
void AddLayout(Kovan_Input_ActionMap& map, std::span<const Row> rows) {
  AddRows(map, rows);
  AddFastestCombination(map, rows);
}

}  // namespace

Kovan_Input_ActionMap& Kovan_FreeCamera_GetActionMap() {
  static Kovan_Input_ActionMap map(kKovanFreeCameraChannels);
  return map;
}

void Kovan_FreeCamera_CreateBindings() {
  Kovan_Input_ActionMap& map = Kovan_FreeCamera_GetActionMap();
  // AllocChannels refuses a map that still has arrays, so without this call the rows would be
  // appended to the old ones. Channel scales go back to 1 as well.
  map.FreeChannels();
  map.AllocChannels(kKovanFreeCameraChannels);
  AddLayout(map, kKeyboardAndMouse);
  if (Kovan_Input_GetPadCount() > 0) AddLayout(map, PadRows(Kovan_Input_GetPadName(0)));
}
