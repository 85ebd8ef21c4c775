/*
 * Turns the stored key bindings, or one of three fixed pad tables, into a run of bind calls on
 * whichever controller is currently supplied. Applying a scheme empties the maps first, then adds
 * one scheme per device, so clearing has to come before the first add and must not happen between
 * adds. The right-handed and left-handed maps get the same operations with different pad inputs,
 * while the cutscene map gets just skip and pause. Keys are read at the moment of binding, so a
 * changed key reaches the controller only when the scheme is applied again. Each added scheme also
 * overwrites the live aim-assist setting.
 */
#include "game/options/BH_ControlScheme.h"

#include <initializer_list>
#include <string>

#include "engine/app/input/Kovan_InputPadList.h"
#include "game/flow/BH_Seams.h"
#include "game/options/BH_KeyBindings.h"
#include "game/persistence/BH_Profile.h"

namespace {

constexpr int32_t kMouseButton3 = 427;
constexpr int32_t kKeyUp = 294;
constexpr int32_t kKeyDown = 296;
constexpr int32_t kKeyEnter = 13;

// Indexed by the operation's enum value, so the order here must follow BH_BindOperation exactly; a
// new operation needs its name at the same position.
constexpr const char* kOperationNames[] = {
    "BindMoveKeys",       "BindMouseLook",    "BindMoveAxes",    "BindLookAxes",   "BindSprint",
    "BindCover",          "BindCrouch",       "BindGrenade",     "BindFire",       "BindZoom",
    "BindWeaponCycle",    "BindWeaponUpDown", "BindInteract",    "BindReloadHold", "BindReloadTap",
    "BindInteractAlt",    "BindInteractHold", "BindNightVision", "BindPause",      "BindObjectives",
    "BindMenuNavigation", "BindSkipCutscene",
};

// One pad layout: where two values are given, the right-handed map's then the left's.
struct PadLayout {
  // In the two-element fields the index is the map number itself, 0 for right-handed and 1 for
  // left-handed. The tables below fill the fields by position, so swapping two fields of the same
  // type would still compile and silently move inputs to other operations.
  int32_t m_aaiMoveAxes[2][3];
  int32_t m_aaiLookAxes[2][3];
  int32_t m_aiSprint[2];
  int32_t m_aiCover[2];
  int32_t m_aiCrouch[2];
  int32_t m_aiGrenade[2];
  int32_t m_aiFire[2];
  int32_t m_aiZoom[2];
  int32_t m_iWeaponCycle;
  int32_t m_iInteract;
  int32_t m_iReload;
  int32_t m_iNightVision;
  int32_t m_iPause;
  int32_t m_iObjectives;
  int32_t m_aiWeaponUpDown[2];
  int32_t m_aiMenuNavigation[3];
};

// The left-handed column mostly trades paired inputs: fire is 456 and zoom 455 in the right-handed
// map, 455 and 456 in the left-handed one. One input may serve several operations; 453 is interact
// here, the third menu navigation input and, through interact, the cutscene skip.
constexpr PadLayout kLayoutA = {{{4, 3, 0}, {23, 26, 1}},
                                {{26, 23, 0}, {3, 4, 1}},
                                {460, 461},
                                {457, 458},
                                {452, 452},
                                {458, 457},
                                {456, 455},
                                {455, 456},
                                451,
                                453,
                                454,
                                435,
                                462,
                                459,
                                {437, 438},
                                {435, 436, 453}};
constexpr PadLayout kLayoutB = {{{4, 3, 0}, {26, 23, 1}},
                                {{23, 26, 0}, {3, 4, 1}},
                                {452, 453},
                                {461, 462},
                                {464, 464},
                                {462, 461},
                                {460, 459},
                                {459, 460},
                                463,
                                465,
                                466,
                                455,
                                454,
                                451,
                                {458, 456},
                                {455, 457, 465}};
constexpr PadLayout kLayoutC = {{{4, 3, 0}, {25, 24, 1}},
                                {{24, 25, 0}, {3, 4, 1}},
                                {459, 460},
                                {455, 456},
                                {452, 452},
                                {456, 455},
                                {462, 461},
                                {461, 462},
                                454,
                                451,
                                453,
                                435,
                                457,
                                458,
                                {437, 438},
                                {435, 436, 451}};

// Stands in when no other source is set. It records the operation's name but neither the map nor
// the inputs, so the same operation bound in two maps leaves two equal records.
class RecordingController final : public BH_ControlBinder {
 public:
  void ClearMaps() override { BH_Seams_Record("PlayerController.ClearMaps"); }
  void Bind(int32_t, BH_BindOperation operation, const int32_t*, int32_t) override {
    BH_Seams_Record(("PlayerController." + std::string(BH_BindOperation_GetName(operation))).c_str());
  }
  void MarkSchemeSet() override {}
};

// Built on first use and kept for the rest of the run, so the returned pointer stays valid and is
// never null.
BH_ControlBinder* DefaultController() {
  static RecordingController controller;
  return &controller;
}

// Never null, since the setter swaps a null source for the default; the controller that the source
// returns may still be null.
BH_ControllerSource g_pfnController = DefaultController;

// The input array lives only for the duration of the call, so a binder that needs the inputs later
// has to copy them. An empty list arrives with count 0, and its pointer must not be read.
void Bind(BH_ControlBinder& controller, int32_t map, BH_BindOperation operation,
          std::initializer_list<int32_t> inputs) {
  controller.Bind(map, operation, inputs.begin(), static_cast<int32_t>(inputs.size()));
}

int32_t Key(int32_t action, int32_t column) { return BH_KeyBindings_GetKey(action, column); }

// Binds one of the two key slots of each action into one map. An action without a key is not
// skipped: its value goes to the binder as it is.
void BindKeyColumn(BH_ControlBinder& c, int32_t map, int32_t column) {
  using Op = BH_BindOperation;
  Bind(c, map, Op::kMoveKeys, {Key(0, column), Key(1, column), Key(2, column), Key(3, column)});
  Bind(c, map, Op::kSprint, {Key(4, column)});
  Bind(c, map, Op::kCover, {Key(5, column)});
  Bind(c, map, Op::kCrouch, {Key(6, column)});
  Bind(c, map, Op::kGrenade, {Key(7, column)});
  Bind(c, map, Op::kFire, {Key(8, column)});
  // Zoom takes three inputs; here the first two are the fixed mouse button and only the third
  // comes from the bindings.
  Bind(c, map, Op::kZoom, {kMouseButton3, kMouseButton3, Key(9, column)});
  Bind(c, map, Op::kWeaponCycle, {Key(10, column)});
  Bind(c, map, Op::kWeaponUpDown, {Key(11, column), Key(12, column)});
  Bind(c, map, Op::kInteract, {Key(13, column)});
  // Hold and tap share action 14, just as the three interact operations share action 13, so
  // rebinding one action moves its whole group.
  Bind(c, map, Op::kReloadHold, {Key(14, column)});
  Bind(c, map, Op::kReloadTap, {Key(14, column)});
  Bind(c, map, Op::kInteractAlt, {Key(13, column)});
  Bind(c, map, Op::kInteractHold, {Key(13, column)});
  Bind(c, map, Op::kNightVision, {Key(15, column)});
  // Pause and menu navigation use fixed keys, so they stay the same whatever the player rebinds,
  // and both column passes bind them alike.
  Bind(c, map, Op::kPause, {kBHKeyEscape});
  Bind(c, map, Op::kObjectives, {Key(16, column)});
  Bind(c, map, Op::kMenuNavigation, {kKeyUp, kKeyDown, kKeyEnter});
}

void ApplyKeys(BH_ControlBinder& c) {
  // Mouse look has no inputs and does not depend on the column, so it is bound once per map ahead
  // of the column loop.
  for (int32_t map : {kBHRightHandedMap, kBHLeftHandedMap}) Bind(c, map, BH_BindOperation::kMouseLook, {});
  for (int32_t column = 0; column < 2; ++column) {
    for (int32_t map : {kBHRightHandedMap, kBHLeftHandedMap}) BindKeyColumn(c, map, column);
    Bind(c, kBHCutsceneMap, BH_BindOperation::kSkipCutscene,
         {Key(17, column), Key(18, column), Key(19, column), Key(20, column)});
    Bind(c, kBHCutsceneMap, BH_BindOperation::kPause, {kBHKeyEscape});
  }
}

void ApplyPad(BH_ControlBinder& c, const PadLayout& l) {
  using Op = BH_BindOperation;
  // The map number indexes the layout's two-element arrays, which is why the cutscene map, number
  // 2, is bound after the loop and not inside it.
  for (int32_t map : {kBHRightHandedMap, kBHLeftHandedMap}) {
    const int32_t* move = l.m_aaiMoveAxes[map];
    const int32_t* look = l.m_aaiLookAxes[map];
    Bind(c, map, Op::kMoveAxes, {move[0], move[1], move[2]});
    Bind(c, map, Op::kLookAxes, {look[0], look[1], look[2]});
    Bind(c, map, Op::kSprint, {l.m_aiSprint[map]});
    Bind(c, map, Op::kCover, {l.m_aiCover[map]});
    Bind(c, map, Op::kCrouch, {l.m_aiCrouch[map]});
    Bind(c, map, Op::kGrenade, {l.m_aiGrenade[map]});
    Bind(c, map, Op::kFire, {l.m_aiFire[map]});
    // The pad has a single zoom input, repeated to fill the same three places that the key scheme
    // fills.
    Bind(c, map, Op::kZoom, {l.m_aiZoom[map], l.m_aiZoom[map], l.m_aiZoom[map]});
    Bind(c, map, Op::kWeaponCycle, {l.m_iWeaponCycle});
    Bind(c, map, Op::kWeaponUpDown, {l.m_aiWeaponUpDown[0], l.m_aiWeaponUpDown[1]});
    Bind(c, map, Op::kInteract, {l.m_iInteract});
    Bind(c, map, Op::kReloadHold, {l.m_iReload});
    Bind(c, map, Op::kReloadTap, {l.m_iReload});
    Bind(c, map, Op::kInteractAlt, {l.m_iInteract});
    Bind(c, map, Op::kInteractHold, {l.m_iInteract});
    Bind(c, map, Op::kNightVision, {l.m_iNightVision});
    Bind(c, map, Op::kPause, {l.m_iPause});
    Bind(c, map, Op::kObjectives, {l.m_iObjectives});
    Bind(c, map, Op::kMenuNavigation,
         {l.m_aiMenuNavigation[0], l.m_aiMenuNavigation[1], l.m_aiMenuNavigation[2]});
  }
  Bind(c, kBHCutsceneMap, Op::kSkipCutscene, {l.m_iInteract});
  Bind(c, kBHCutsceneMap, Op::kPause, {l.m_iPause});
}

// Null is a normal answer here and not an error: it selects the key scheme in AddScheme.
const PadLayout* LayoutOf(int32_t deviceType) {
  switch (deviceType) {
    case 1:
      return &kLayoutA;
    case 3:
      return &kLayoutB;
    case 4:
    case 5:
      return &kLayoutC;
    default:
      return nullptr;
  }
}

// One device's bindings added to what the maps hold.
void AddScheme(BH_ControlBinder& controller, int32_t deviceType) {
  controller.MarkSchemeSet();
  const PadLayout* layout = LayoutOf(deviceType);
  // Written on every call, so the order of schemes matters: with one pad of type 4 the value goes
  // to 0 for the keys and then to 1 for the pad.
  BH_Settings_GetLive().m_xControls.m_uAimAssist = layout != nullptr ? 1 : 0;
  if (layout != nullptr)
    ApplyPad(controller, *layout);
  else
    ApplyKeys(controller);
}

}  // namespace

// The operation must be one of the enum's values; the index is not checked.
const char* BH_BindOperation_GetName(BH_BindOperation operation) {
  return kOperationNames[static_cast<int32_t>(operation)];
}

// Replaces everything the maps held, so a pad type given here leaves the controller without the
// keyboard bindings.
void BH_ControlScheme_ApplyDevice(BH_ControlBinder& controller, int32_t deviceType) {
  controller.ClearMaps();
  AddScheme(controller, deviceType);
}

// The maps are emptied once: a pad's layout goes beside the keys, so plugging in a pad
// leaves the keyboard and mouse working.
void BH_ControlScheme_Apply(BH_ControlBinder& controller) {
  controller.ClearMaps();
  // Type 0 matches no pad layout and so gives the keys. They go first so that a pad's aim-assist
  // value is written after theirs.
  AddScheme(controller, 0);
  for (int32_t pad = 0; pad < Kovan_Input_GetPadCount(); ++pad) AddScheme(controller, Kovan_Input_GetPadType(pad));
}

void BH_ControlScheme_SetControllerSource(BH_ControllerSource source) {
  g_pfnController = source != nullptr ? source : DefaultController;
}

// Asks the source for the controller each time and keeps no pointer to it. With no controller
// nothing happens, and the bindings are picked up at the next apply.
void BH_ControlScheme_Reapply() {
  if (BH_ControlBinder* controller = g_pfnController()) BH_ControlScheme_Apply(*controller);
}
