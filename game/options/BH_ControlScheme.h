#pragma once
// Control schemes: the key bindings (keyboard and mouse) or a fixed pad layout turned into
// the player controller's input bindings. The controller is seen through its binding
// operations only; what each operation does with its inputs is the controller's own.

#include <cstdint>

enum class BH_BindOperation : int32_t {
  kMoveKeys,
  kMouseLook,
  kMoveAxes,
  kLookAxes,
  kSprint,
  kCover,
  kCrouch,
  kGrenade,
  kFire,
  kZoom,
  kWeaponCycle,
  kWeaponUpDown,
  kInteract,
  kReloadHold,
  kReloadTap,
  kInteractAlt,
  kInteractHold,
  kNightVision,
  kPause,
  kObjectives,
  kMenuNavigation,
  kSkipCutscene,
};
const char* BH_BindOperation_GetName(BH_BindOperation operation);

// The controller's three action maps.
inline constexpr int32_t kBHRightHandedMap = 0;
inline constexpr int32_t kBHLeftHandedMap = 1;
inline constexpr int32_t kBHCutsceneMap = 2;

class BH_ControlBinder {
 public:
  virtual ~BH_ControlBinder() = default;
  // Empties the three maps, keeping their room.
  virtual void ClearMaps() = 0;
  virtual void Bind(int32_t map, BH_BindOperation operation, const int32_t* inputs, int32_t count) = 0;
  virtual void MarkSchemeSet() = 0;
};

// The keyboard scheme, then one per connected pad with its pad type; the last decides
// the live aim-assist byte (on for the pad layouts).
void BH_ControlScheme_Apply(BH_ControlBinder& controller);
// One scheme for a device type: 1 pad layout A, 3 B, 4 and 5 C, anything else the keys.
void BH_ControlScheme_ApplyDevice(BH_ControlBinder& controller, int32_t deviceType);

// The local player's controller, when a character with one is controlled; the default
// is a controller that records each binding as "PlayerController.<operation>".
using BH_ControllerSource = BH_ControlBinder* (*)();
void BH_ControlScheme_SetControllerSource(BH_ControllerSource source);  // null: the default
// Applies the scheme to the local player's controller when there is one.
void BH_ControlScheme_Reapply();
