/*
 * Each control set is a constant table of rows, and binding turns every row into one call on the
 * action map. BH_Camera_BindControls picks a table for each pad through RowsForPadType and hands
 * it to AddRows, which chooses the call by the row's kind. Stick rows pass on addresses inside the
 * caller's response, so later changes to that object reach them without binding again.
 */
#include "game/player/BH_CameraBindings.h"

#include <span>

#include "engine/app/input/Kovan_InputActionMap.h"
#include "engine/app/input/Kovan_InputBinding.h"
#include "engine/app/input/Kovan_InputPadList.h"

namespace {

// Key rows differ in acting on the press or while held; an Axis row has a fixed response, a
// LinkedAxis row points to a live one.
enum class Kind { PressedKey, HeldKey, Axis, LinkedAxis };

struct Row {
  int32_t channel;
  Kind kind;
  int32_t input;
  // The sign sets the direction, so two keys can share a channel: in kKeyboard, 115 drives channel
  // 2 with -1 and 119 with +1.
  float weight;
};

constexpr Row kKeyboard[] = {
    {0, Kind::Axis, 1, 1.0f},          {1, Kind::Axis, 2, -1.0f},         {2, Kind::HeldKey, 115, -1.0f},
    {2, Kind::HeldKey, 119, 1.0f},     {3, Kind::HeldKey, 97, -1.0f},     {3, Kind::HeldKey, 100, 1.0f},
    {4, Kind::HeldKey, 102, -1.0f},    {4, Kind::HeldKey, 118, 1.0f},     {5, Kind::PressedKey, 295, 1.0f},
    {6, Kind::PressedKey, 293, 1.0f},  {7, Kind::PressedKey, 296, 1.0f},  {8, Kind::PressedKey, 294, 1.0f},
    {9, Kind::PressedKey, 425, 1.0f},  {9, Kind::PressedKey, 32, 1.0f},   {10, Kind::PressedKey, 27, 1.0f},
    {11, Kind::PressedKey, 9, 1.0f},   {12, Kind::PressedKey, 8, 1.0f},   {13, Kind::PressedKey, 294, 1.0f},
    {14, Kind::PressedKey, 296, 1.0f}, {15, Kind::PressedKey, 13, 1.0f},
};

// None of the pad tables has rows for channels 5 to 8 or 12; only kKeyboard feeds those.
constexpr Row kXInputPads[] = {
    {0, Kind::LinkedAxis, 24, 1.0f},   {1, Kind::LinkedAxis, 25, -1.0f},  {2, Kind::Axis, 4, 1.0f},
    {3, Kind::Axis, 3, 1.0f},          {4, Kind::HeldKey, 462, -1.0f},    {4, Kind::HeldKey, 461, 1.0f},
    {9, Kind::PressedKey, 451, 1.0f},  {10, Kind::PressedKey, 457, 1.0f}, {11, Kind::PressedKey, 458, 1.0f},
    {13, Kind::PressedKey, 435, 1.0f}, {14, Kind::PressedKey, 436, 1.0f}, {15, Kind::PressedKey, 454, 1.0f},
};

constexpr Row kAdapterPads[] = {
    {0, Kind::LinkedAxis, 26, 1.0f},   {1, Kind::LinkedAxis, 23, -1.0f},  {2, Kind::Axis, 4, 1.0f},
    {3, Kind::Axis, 3, 1.0f},          {4, Kind::HeldKey, 458, -1.0f},    {4, Kind::HeldKey, 456, 1.0f},
    {9, Kind::PressedKey, 453, 1.0f},  {10, Kind::PressedKey, 462, 1.0f}, {11, Kind::PressedKey, 459, 1.0f},
    {13, Kind::PressedKey, 435, 1.0f}, {14, Kind::PressedKey, 436, 1.0f}, {15, Kind::PressedKey, 451, 1.0f},
};

constexpr Row kPlayStation3Pads[] = {
    {0, Kind::LinkedAxis, 23, 1.0f},   {1, Kind::LinkedAxis, 26, -1.0f},  {2, Kind::Axis, 4, 1.0f},
    {3, Kind::Axis, 3, 1.0f},          {4, Kind::HeldKey, 462, -1.0f},    {4, Kind::HeldKey, 460, 1.0f},
    {9, Kind::PressedKey, 465, 1.0f},  {10, Kind::PressedKey, 454, 1.0f}, {11, Kind::PressedKey, 451, 1.0f},
    {13, Kind::PressedKey, 455, 1.0f}, {14, Kind::PressedKey, 457, 1.0f}, {15, Kind::PressedKey, 463, 1.0f},
};

std::span<const Row> RowsForPadType(int32_t type) {
  switch (type) {
    case kKovanPadTypeAdapter: return kAdapterPads;
    case kKovanPadTypePlayStation3: return kPlayStation3Pads;
    case kKovanPadType360:
    case kKovanPadTypeXInput: return kXInputPads;
    default: return kKeyboard;
  }
}

void AddRows(Kovan_Input_ActionMap& map, std::span<const Row> rows, const BH_CameraResponse& response) {
  for (const Row& row : rows) {
    switch (row.kind) {
      case Kind::PressedKey:
        map.AddKeyBinding(row.channel, row.input, Kovan_Input_KeyBinding::kPressed, row.weight);
        break;
      case Kind::HeldKey:
        map.AddKeyBinding(row.channel, row.input, Kovan_Input_KeyBinding::kHeld, row.weight);
        break;
      case Kind::Axis:
        // Rise time 0, fall time -1 and exponent 1 equal the defaults of BH_CameraStickResponse.
        map.AddAxisBinding(row.channel, row.input, row.weight, 0.0f, -1.0f, Kovan_Input_AxisBinding::kBoth, 1.0f);
        break;
      case Kind::LinkedAxis: {
        // Must stay a reference, since a local copy would leave the binding pointing at a dead
        // object. Every channel but 0 gets the vertical response, which fits because the tables
        // link only channels 0 and 1.
        const BH_CameraStickResponse& live = row.channel == 0 ? response.horizontal : response.vertical;
        map.AddAxisBindingLinked(row.channel, row.input, row.weight, &live.riseTime, &live.fallTime,
                                 Kovan_Input_AxisBinding::kBoth, &live.exponent);
        break;
      }
    }
  }
}

}  // namespace

void BH_Camera_BindControls(Kovan_Input_ActionMap* map, const BH_CameraResponse& response) {
  // The tables use channels up to 15, so a smaller map is refused before any row is added.
  if (map == nullptr || map->GetChannelCount() < static_cast<uint32_t>(kBHCameraChannels)) return;
  for (int32_t pad = 0; pad < Kovan_Input_GetPadCount(); ++pad) {
    AddRows(*map, RowsForPadType(Kovan_Input_GetPadType(pad)), response);
  }
  AddRows(*map, kKeyboard, response);
}
