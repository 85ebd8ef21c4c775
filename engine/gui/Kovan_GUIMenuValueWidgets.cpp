/*
 * Runs the menu widgets that show or edit one number, together with the key repeat that paces held
 * keys. The slider and the progress bar keep a fraction from 0 to 1, while the numeric field keeps
 * the number itself between two limits. Opening the page loads a bound console variable into the
 * widget, and each edit by key, pointer or set message on the slider and the numeric field is
 * written straight back. Update stores the frame time that the next HandleInput uses for its
 * repeat and moves passing states on. Values leave as messages holding scaled whole numbers.
 */
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPath.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

namespace {

constexpr uint32_t kAccept = kKovanInputAccept, kBack = kKovanInputBack;
// In seconds: a held key steps at once, again after 0.3, then about every 0.1.
constexpr float kSliderFirstDelay = 0.3f, kSliderInterval = 0.1f;

// Rounds to the nearest hundredth: 0.756 becomes 76. The cast goes through a signed int because
// converting a negative float straight to unsigned is undefined; -1.5 travels as the bit pattern
// of -150.
uint32_t Hundredths(float value) {
  return static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(value * 100.0f)));
}

void Post(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument, uint32_t value) {
  Kovan_GUIMenu_PostMessage(target, source, kind, argument, value);
}

// The variable's value and limits, for int and float variables.
bool ReadNumber(const Kovan_GUIMenu_ConsoleBinding& binding, float* value, float* low, float* high) {
  // Looked up by hash on each call, so no pointer to the variable is kept. When the result is
  // false the outputs are untouched, and callers must not use them.
  const Kovan_Console_Var* variable =
      binding.IsNamed() ? Kovan_Console_FindVarByHash(binding.m_uHash) : nullptr;
  if (variable == nullptr) return false;
  if (variable->type == Kovan_Console_Var::Int) {
    *value = static_cast<float>(binding.GetInt());
    *low = static_cast<float>(variable->min.asInt), *high = static_cast<float>(variable->max.asInt);
    return true;
  }
  if (variable->type != Kovan_Console_Var::Float) return false;
  *value = binding.GetFloat();
  *low = variable->min.asFloat, *high = variable->max.asFloat;
  return true;
}

// An int variable takes the whole part, a float one the value, others nothing.
void WriteNumber(const Kovan_GUIMenu_ConsoleBinding& binding, float value) {
  const Kovan_Console_Var* variable =
      binding.IsNamed() ? Kovan_Console_FindVarByHash(binding.m_uHash) : nullptr;
  if (variable == nullptr) return;
  if (variable->type == Kovan_Console_Var::Int)
    binding.SetInt(static_cast<int32_t>(value));
  else if (variable->type == Kovan_Console_Var::Float)
    Kovan_Console_SetVarFloat(binding.m_sName.c_str(), value);
}

// One open end is enough. SetStep of the numeric field then accepts a step without measuring it
// against the range.
bool IsUnbounded(float low, float high) { return high == FLT_MAX || low == -FLT_MAX; }

// A slider's sound is as loud as its value under kKovanSliderVolumeFollows.
float SoundVolume(uint32_t flags, float value) { return (flags & kKovanSliderVolumeFollows) != 0 ? value : 1.0f; }

}  // namespace

// Answers whether a step is due in this call, so it has to run once per input frame, also with
// nothing held. With a delay of 0.3, an interval of 0.1 and frames of 0.07 s, the press steps at
// once and the fifth frame after it brings the timer to -0.05, which steps again and leaves 0.05.
bool Kovan_GUIMenu_KeyRepeat::Step(bool held, float frameTime) {
  if (!held) {
    // Letting go clears the count, so the next press steps at once and does not wait out an old
    // delay.
    m_uCount = 0, m_fTimer = 0.0f;
    return false;
  }
  // A count of 0 means that nothing was held in the previous call: this is the press itself.
  if (m_uCount == 0) {
    m_uCount = 1, m_fTimer = m_fFirstDelay;
    return true;
  }
  m_fTimer -= frameTime;
  if (m_fTimer >= 0.0f) return false;
  // Adding the interval, not setting it, carries the overshoot over and keeps the average rate
  // steady. A call gives at most one step, so after a long frame the timer can stay below zero and
  // the following calls step too until it has caught up.
  m_fTimer += m_fInterval;
  m_uCount = 2;
  return true;
}

// Roll-on is a passing state. In the slider and the numeric field the next Update turns it into
// hilighted or, under a flag, straight into editing.
bool Kovan_GUIMenu_ValueWidget::OnFocus(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnFocus(message);
  SetState(kKovanStateRollOn);
  return true;
}

// Replaces whatever state the widget was in, editing included; the slider's next Update takes it
// on to default.
bool Kovan_GUIMenu_ValueWidget::OnUnfocus(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnUnfocus(message);
  SetState(kKovanStateRollOff);
  return true;
}

bool Kovan_GUIMenu_ValueWidget::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}

// --- slider

Kovan_GUIMenu_Widget_Slider::Kovan_GUIMenu_Widget_Slider() : Kovan_GUIMenu_ValueWidget(kKovanGuiTypeSlider) {
  m_xRepeat.m_fFirstDelay = kSliderFirstDelay;
  m_xRepeat.m_fInterval = kSliderInterval;
}

// An edit's sound may still be playing when the slider goes, and its id is held here, so it is
// stopped now.
Kovan_GUIMenu_Widget_Slider::~Kovan_GUIMenu_Widget_Slider() { Kovan_GUIMenu_StopSound(&m_iSound); }

void Kovan_GUIMenu_Widget_Slider::Write() const {
  // Maps the fraction onto the limits taken from the variable when the page opened: 0.25 of 20 to
  // 120 writes 45. An int variable drops the rest, so 0.29 of 0 to 10 writes 2.
  if (m_xBinding.IsNamed()) WriteNumber(m_xBinding, m_fRangeMin + (m_fRangeMax - m_fRangeMin) * m_fValue);
}

void Kovan_GUIMenu_Widget_Slider::Update(float seconds) {
  Kovan_GUIMenu_Object::Update(seconds);
  // HandleInput is given no time of its own; the key repeat and the continuous step measure with
  // this one.
  m_fFrameTime = seconds;
  // The chain moves at most one state per update, so a clicked or roll-on state lasts until the
  // next update. A direct slider begins editing by gaining focus alone, without accept.
  if (m_uState == kKovanStateClicked)
    SetState(kKovanStateHilighted);
  else if (m_uState == kKovanStateRollOn)
    SetState((m_uSliderFlags & kKovanSliderDirect) != 0 ? kKovanStateEditing : kKovanStateHilighted);
  else if (m_uState == kKovanStateRollOff)
    SetState(kKovanStateDefault);
  else if (m_uState == kKovanStateEditing)
    FollowEditSound();
  if (m_pPath != nullptr) m_pPath->SetPosition(m_fValue);
  // Compares with the value at the previous update, so several changes within one frame make one
  // message.
  if (m_fValue != m_fReported && TestFlags(kKovanObjectReportAtOnce))
    Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeSlider, Hundredths(m_fValue));
  // Follows the value even when nothing was sent. Setting the report flag later therefore does not
  // send an old change.
  m_fReported = m_fValue;
}

void Kovan_GUIMenu_Widget_Slider::StepBy(float direction) {
  // With 10 steps a move is 0.1 of the track. With 0 or 1 the slider is continuous and moves by
  // the last frame's length: 0.016 s moves it 0.016.
  const float size = m_uSteps > 1 ? 1.0f / static_cast<float>(m_uSteps) : m_fFrameTime;
  const float moved = m_fValue + direction * size;
  // Landing exactly on an end counts as clamped too, so the step that reaches 0 or 1 is silent, as
  // are further pushes against it. The value is still written.
  const bool clamped = moved <= 0.0f || moved >= 1.0f;
  m_fValue = std::clamp(moved, 0.0f, 1.0f);
  Write();
  if (!clamped && m_uSteps > 1 && (m_uSliderFlags & kKovanSliderOneSound) == 0)
    Kovan_GUIMenu_StartSoundEvent(m_uSoundEvent, SoundVolume(m_uSliderFlags, m_fValue), false);
}

void Kovan_GUIMenu_Widget_Slider::StartEditSound() {
  // -1 means no sound is held; the test keeps a second sound from starting over the first and
  // losing its id.
  if ((m_uSliderFlags & kKovanSliderOneSound) != 0 && m_iSound == -1)
    m_iSound = Kovan_GUIMenu_StartSoundEvent(m_uSoundEvent, SoundVolume(m_uSliderFlags, m_fValue), true);
}

// The one sound of an edit tracks the value and, unless it loops, starts again once it ends.
void Kovan_GUIMenu_Widget_Slider::FollowEditSound() {
  // Both flags are needed: without them the sound is left to run as it was started.
  constexpr uint32_t kFollowing = kKovanSliderOneSound | kKovanSliderVolumeFollows;
  if (m_iSound == -1 || (m_uSliderFlags & kFollowing) != kFollowing || Kovan_GUIMenu_IsSoundLooping(m_iSound))
    return;
  if (Kovan_GUIMenu_IsSoundPlaying(m_iSound)) {
    Kovan_GUIMenu_SetSoundVolume(m_iSound, m_fValue);
  } else {
    // The id must be cleared first, because StartEditSound starts a sound only when it is -1.
    m_iSound = -1;
    StartEditSound();
  }
}

// The common way out of an edit for accept, back and a finished drag. The value is kept and
// written, and the drag mark is cleared so that the next edit begins with the keys.
void Kovan_GUIMenu_Widget_Slider::EndEditing() {
  SetState(kKovanStateHilighted);
  Write();
  Kovan_GUIMenu_StopSound(&m_iSound);
  m_bDragging = false;
}

std::unique_ptr<Kovan_GUIMenu_Object> Kovan_GUIMenu_Widget_Slider::RemoveChild(Kovan_GUIMenu_Object* child) {
  // The path pointer does not own the child. The caller receives the child and may destroy it, so
  // the pointer is dropped before Update could use it again.
  if (child == m_pPath) m_pPath = nullptr;
  return Kovan_GUIMenu_ValueWidget::RemoveChild(child);
}

// Looks at direct children only and tests the type before the cast. An id of 0, or one that
// matches no path, leaves the slider without a path; if several match, the last one is used.
void Kovan_GUIMenu_Widget_Slider::SetPath(uint32_t id) {
  m_pPath = nullptr;
  for (int32_t i = 0; i < GetChildCount() && id != 0; ++i)
    if (GetChild(i)->GetId() == id && GetChild(i)->GetType() == kKovanGuiTypePath)
      m_pPath = static_cast<Kovan_GUIMenu_Element_Path*>(GetChild(i));
}

// A fresh press on the path makes the value jump to that point at once. The state is not changed
// here: HandleInput enters editing itself, and a direct slider is already in it.
bool Kovan_GUIMenu_Widget_Slider::StartDrag(const Kovan_GUIMenu_InputState& input) {
  const Kovan_GUIMenu_Point point{input.m_fPointerX, input.m_fPointerY};
  if (m_pPath == nullptr || !input.m_bPointerValid || (input.m_uBits & kKovanInputPointerPressed) == 0 ||
      !m_pPath->Contains(point))
    return false;
  m_bDragging = true;
  m_fValue = m_pPath->ParameterAt(point);
  Write();
  return true;
}

uint32_t Kovan_GUIMenu_Widget_Slider::HandleEditing(const Kovan_GUIMenu_InputState& input) {
  const uint32_t bits = input.m_uBits;
  if ((m_uSliderFlags & kKovanSliderDirect) != 0 && StartDrag(input)) return kKovanInputPointerPressed;
  // While a drag runs, the keys are not looked at. The pointer need not stay on the path, since
  // the value comes from the path's parameter for the point.
  if (m_bDragging) {
    if (input.m_bPointerValid && (bits & kKovanInputPointerHeld) != 0) {
      m_fValue = m_pPath->ParameterAt({input.m_fPointerX, input.m_fPointerY});
      Write();
      return kKovanInputPointerHeld;
    }
    // Releasing the button or losing the pointer ends the drag. A direct slider stays in editing,
    // as that is its normal state while it has focus; any other slider leaves the edit.
    m_bDragging = false;
    if ((m_uSliderFlags & kKovanSliderDirect) == 0) EndEditing();
    return 0;
  }
  uint32_t result = bits & (kKovanInputLeftHeld | kKovanInputRightHeld);
  const bool left = (bits & kKovanInputLeftHeld) != 0, right = (bits & kKovanInputRightHeld) != 0;
  // Left and right held together cancel out and count as released, which also resets the repeat:
  // letting one go then steps at once. A frame that steps does not look at accept, back, up or
  // down.
  if (m_xRepeat.Step(left != right, m_fFrameTime)) {
    StepBy(left ? -1.0f : 1.0f);
    return result;
  }
  const bool direct = (m_uSliderFlags & kKovanSliderDirect) != 0;
  // Back does not bring the old value back: both keys keep the current one and differ in the sound
  // and the returned bit. With both pressed, accept wins.
  if (!direct && (bits & (kAccept | kBack)) != 0) {
    const bool accepted = (bits & kAccept) != 0;
    Kovan_GUIMenu_PlayGuiSound(accepted ? 1 : 2);
    EndEditing();
    return result | (accepted ? kAccept : kBack);
  }
  // A direct slider skips Navigate while editing, so up and down must pass the focus on here. A
  // link of 0 means no neighbour: the focus stays and another sound plays.
  if (direct && (bits & (kKovanInputUp | kKovanInputDown)) != 0) {
    const uint32_t neighbour = GetNeighbour((bits & kKovanInputUp) != 0 ? kKovanLinkUp : kKovanLinkDown);
    if (neighbour != 0) GiveFocusTo(neighbour);
    Kovan_GUIMenu_PlayGuiSound(neighbour != 0 ? 0 : 4);
  }
  return result;
}

uint32_t Kovan_GUIMenu_Widget_Slider::HandleInput(const Kovan_GUIMenu_InputState& input) {
  if (m_uState == kKovanStateEditing) return HandleEditing(input);
  uint32_t result = Navigate(input.m_uBits);
  if ((input.m_uBits & kAccept) != 0) {
    if (m_uState == kKovanStateDisabled) return result;
    // An edit begun by accept is steered by the keys, so a leftover drag mark must not send it
    // into the drag branch.
    m_bDragging = false;
    result |= kAccept;
  } else if (StartDrag(input)) {
    result |= kKovanInputPointerPressed;
  } else {
    return result;
  }
  SetState(kKovanStateEditing);
  Kovan_GUIMenu_PlayGuiSound(1);
  StartEditSound();
  return result | kAccept;
}

void Kovan_GUIMenu_Widget_Slider::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  // An object of another type gives only the common widget part; the cast below relies on this
  // test. The path is not taken over, as it points at a child of the other slider, and the value
  // and limits stay this slider's own.
  if (other.GetType() != kKovanGuiTypeSlider) return;
  const auto& slider = static_cast<const Kovan_GUIMenu_Widget_Slider&>(other);
  m_uSoundEvent = slider.m_uSoundEvent, m_uSliderFlags = slider.m_uSliderFlags;
  m_uSteps = slider.m_uSteps, m_xBinding = slider.m_xBinding;
}

namespace {

// The steps an old record's step size makes: 0 (a continuous slider) for a size of 0, or
// one so small, or not a number, that its count does not fit.
uint32_t StepsOfSize(float size) {
  // A size of 0.25 makes 4 steps, and 0.3 rounds 3.33 down to 3; the sign is ignored. The test
  // runs before the cast because converting a double that does not fit is undefined, and a NaN
  // fails both comparisons.
  const double steps = std::nearbyint(1.0 / std::abs(static_cast<double>(size)));
  return steps >= 1.0 && steps <= 4294967295.0 ? static_cast<uint32_t>(steps) : 0;
}

}  // namespace

bool Kovan_GUIMenu_Widget_Slider::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                       int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  // The children come first in the record and must exist before SetPath can search them for the
  // path's id.
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  uint32_t pathId = 0;
  stream.ReadUInt32(pathId);
  // Versions 1 and 2 store the size of a step, later ones the number of steps; version 0 ends
  // after the path id.
  if (v == 1 || v == 2) {
    float size = 0.0f;
    stream.ReadFloat(size).ReadUInt32(m_uSoundEvent).ReadUInt32(m_uSliderFlags);
    m_uSteps = StepsOfSize(size);
  } else if (v >= 3) {
    stream.ReadUInt32(m_uSteps).ReadUInt32(m_uSoundEvent).ReadUInt32(m_uSliderFlags);
  }
  if (!context.Check("slider")) return false;
  SetPath(pathId);
  // The binding is in the record from version 2 on.
  return v < 2 || m_xBinding.Read(context);
}

bool Kovan_GUIMenu_Widget_Slider::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  float value = 0.0f, low = 0.0f, high = 0.0f;
  if (ReadNumber(m_xBinding, &value, &low, &high)) {
    // The limits are kept for Write, which needs them to turn the fraction back. A variable at 50
    // with limits 0 to 200 gives 0.25.
    m_fRangeMin = low, m_fRangeMax = high;
    // Equal limits have no fraction: the slider keeps its value.
    if (high != low) m_fValue = std::clamp((value - low) / (high - low), 0.0f, 1.0f);
  }
  // The value found on opening counts as already reported, so the next Update does not announce it
  // as a change.
  m_fReported = m_fValue;
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeSlider, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_Slider::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (TestFlags(kKovanObjectReportOnClose))
    Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeSlider, Hundredths(m_fValue));
  return true;
}

bool Kovan_GUIMenu_Widget_Slider::OnSetValue(const Kovan_GUIMenu_Message& message) {
  // The argument carries the widget type the value is meant for. Messages of another type, or sent
  // by this slider itself, are refused.
  if (message.m_uArgument != kKovanGuiTypeSlider || message.m_uSource == GetId()) return false;
  // The value comes in hundredths: 75 sets 0.75, and anything above 100 ends at 1. The reported
  // value is left alone, so the next Update may announce the change.
  m_fValue = std::clamp(static_cast<float>(message.m_uValue) * 0.01f, 0.0f, 1.0f);
  Write();
  return true;
}

bool Kovan_GUIMenu_Widget_Slider::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  Post(message.m_uSource, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeSlider, Hundredths(m_fValue));
  return true;
}

// --- numeric field

void Kovan_GUIMenu_Widget_Numeric::SetRange(float a, float b) {
  // The limits may come in either order: 10 and 0 give 0 to 10. The value is then pulled inside
  // them.
  m_fMin = std::min(a, b), m_fMax = std::max(a, b);
  m_fValue = std::clamp(m_fValue, m_fMin, m_fMax);
}

bool Kovan_GUIMenu_Widget_Numeric::SetMin(float min) {
  // Written as a negated test so that a NaN is refused as well. A limit that would meet or cross
  // the other one changes nothing.
  if (!(min < m_fMax)) return false;
  m_fMin = min;
  m_fValue = std::max(m_fValue, m_fMin);
  return true;
}

bool Kovan_GUIMenu_Widget_Numeric::SetMax(float max) {
  if (!(max > m_fMin)) return false;
  m_fMax = max;
  m_fValue = std::min(m_fValue, m_fMax);
  return true;
}

// Clamps but does not touch the console variable; a caller that wants it changed calls Write
// afterwards.
void Kovan_GUIMenu_Widget_Numeric::SetValue(float value) { m_fValue = std::clamp(value, m_fMin, m_fMax); }

void Kovan_GUIMenu_Widget_Numeric::SetStep(float step) {
  // A step wider than the range is ignored and the old one stays. The limits must therefore be set
  // before the step.
  if (IsUnbounded(m_fMin, m_fMax) || step <= m_fMax - m_fMin) m_fStep = step;
}

bool Kovan_GUIMenu_Widget_Numeric::IsDirectChild(const Kovan_GUIMenu_Object* child) const {
  for (int32_t i = 0; i < GetChildCount(); ++i)
    if (GetChild(i) == child) return true;
  return false;
}

void Kovan_GUIMenu_Widget_Numeric::SetText(Kovan_GUIMenu_Object* text) {
  // Null clears the text, while an object that is not a direct text child leaves the old one in
  // place. The type test is what makes the cast valid.
  if (text == nullptr || (IsDirectChild(text) && text->GetType() == kKovanGuiTypeText))
    m_pText = static_cast<Kovan_GUIMenu_Element_Text*>(text);
}

std::unique_ptr<Kovan_GUIMenu_Object> Kovan_GUIMenu_Widget_Numeric::RemoveChild(Kovan_GUIMenu_Object* child) {
  // Each pointer is compared, since one child may serve in more than one role.
  for (Kovan_GUIMenu_Object*& arrow : m_apArrows)
    if (arrow == child) arrow = nullptr;
  if (child == m_pText) m_pText = nullptr;
  return Kovan_GUIMenu_ValueWidget::RemoveChild(child);
}

void Kovan_GUIMenu_Widget_Numeric::SetArrows(Kovan_GUIMenu_Object* decrease, Kovan_GUIMenu_Object* increase) {
  // As with the text, null removes an arrow and an object that is not a direct child keeps the
  // present one.
  m_apArrows[0] = decrease == nullptr || IsDirectChild(decrease) ? decrease : m_apArrows[0];
  m_apArrows[1] = increase == nullptr || IsDirectChild(increase) ? increase : m_apArrows[1];
}

void Kovan_GUIMenu_Widget_Numeric::Write() const {
  if (m_xBinding.IsNamed()) WriteNumber(m_xBinding, m_fValue);
}

void Kovan_GUIMenu_Widget_Numeric::RefreshText() {
  if (m_pText == nullptr) return;
  float value = 0.0f, low = 0.0f, high = 0.0f;
  // Under this flag the field follows changes made to the variable elsewhere, because each Update
  // comes through here. The value is clamped into the field's own limits.
  if ((m_uNumericFlags & kKovanNumericRereads) != 0 && ReadNumber(m_xBinding, &value, &low, &high))
    SetValue(value);
  char text[64];
  if (m_bInteger)
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(std::nearbyint(m_fValue)));
  else
    std::snprintf(text, sizeof text, "%2.*f", static_cast<int>(m_uDecimals), static_cast<double>(m_fValue));
  const std::u16string wide(text, text + std::char_traits<char>::length(text));
  m_pText->SetText(wide.c_str());
}

void Kovan_GUIMenu_Widget_Numeric::Update(float seconds) {
  Kovan_GUIMenu_Object::Update(seconds);
  m_fFrameTime = seconds;
  // Roll-on is handled here because the flag may lead straight to editing; the other passing
  // states take the common way.
  if (m_uState == kKovanStateRollOn)
    SetState((m_uNumericFlags & kKovanNumericEditOnRollOn) != 0 ? kKovanStateEditing : kKovanStateHilighted);
  else
    SettleTransientState(true);
  // A finished flash may rest slightly below zero, so Draw tests for above zero, not for equality.
  for (float& flash : m_afFlash) flash = flash > 0.0f ? flash - seconds : flash;
  RefreshText();
}

void Kovan_GUIMenu_Widget_Numeric::StepBy(int32_t direction) {
  // A step past a limit stops on it: 9.5 plus 1 with a limit of 10 gives 10. The arrow flashes
  // even when the value did not move.
  m_fValue = direction < 0 ? std::max(m_fMin, m_fValue - m_fStep) : std::min(m_fMax, m_fValue + m_fStep);
  Write();
  m_afFlash[direction < 0 ? 0 : 1] = m_fFlashTime;
}

uint32_t Kovan_GUIMenu_Widget_Numeric::HandleInput(const Kovan_GUIMenu_InputState& input) {
  const uint32_t bits = input.m_uBits;
  const bool editOnRollOn = (m_uNumericFlags & kKovanNumericEditOnRollOn) != 0;
  uint32_t result = 0;
  // Keys and pointer both feed these two marks, and a single repeat at the end turns them into
  // steps.
  bool decrease = false, increase = false;
  if (m_uState == kKovanStateEditing) {
    result = bits & (kKovanInputLeftHeld | kKovanInputRightHeld);
    // A field that edits on roll-on has no key to leave editing; it calls Navigate while editing,
    // so the focus can move on.
    if (!editOnRollOn && (bits & (kAccept | kBack)) != 0) {
      SetState(kKovanStateHilighted);
      result |= bits & kAccept ? kAccept : kBack;
    }
    decrease = (bits & kKovanInputLeftHeld) != 0;
    increase = (bits & kKovanInputRightHeld) != 0;
    if (editOnRollOn) result |= Navigate(bits);
  } else {
    result = Navigate(bits);
    if ((bits & kAccept) != 0 && m_uState != kKovanStateDisabled) {
      SetState(kKovanStateEditing);
      result |= kAccept;
    }
  }
  if (input.m_bPointerValid && (bits & kKovanInputPointerHeld) != 0) {
    for (int32_t arrow = 0; arrow < 2; ++arrow) {
      // One bit per arrow in m_uPointerRepeat: 0x2 for decrease, 0x1 for increase.
      const uint32_t held = arrow == 0 ? 0x2u : 0x1u;
      // An arrow once pressed goes on stepping while the button is held, even if the pointer
      // slides off it. Starting needs a fresh press on the arrow, and no edit has to be running.
      if ((m_uPointerRepeat & held) != 0) {
        (arrow == 0 ? decrease : increase) = true;
        result |= kKovanInputPointerHeld;
      } else if ((bits & kKovanInputPointerPressed) != 0 && m_apArrows[arrow] != nullptr &&
                 m_apArrows[arrow]->Contains({input.m_fPointerX, input.m_fPointerY})) {
        m_uPointerRepeat |= held;
        (arrow == 0 ? decrease : increase) = true;
        result |= kKovanInputPointerPressed;
      }
    }
  } else {
    // Releasing the button, or losing the pointer, forgets both arrows.
    m_uPointerRepeat = 0;
  }
  // Runs in every call, since a call with nothing held is what resets the repeat. Both directions
  // at once cancel out.
  if (m_xRepeat.Step(decrease != increase, m_fFrameTime)) StepBy(decrease ? -1 : 1);
  return result;
}

void Kovan_GUIMenu_Widget_Numeric::Draw(uint32_t stateFlags) {
  float saved[2][4] = {};
  // The arrows are drawn by the base class along with the other children, so a flash is made by
  // lending them the flash colour for this one draw.
  for (int32_t arrow = 0; arrow < 2; ++arrow) {
    Kovan_GUIMenu_Object* image = m_apArrows[arrow];
    if (image == nullptr || m_afFlash[arrow] <= 0.0f) continue;
    std::copy_n(image->GetColour(), 4, saved[arrow]);
    image->SetColour(m_afFlashColour[0], m_afFlashColour[1], m_afFlashColour[2], m_afFlashColour[3]);
  }
  Kovan_GUIMenu_Widget::Draw(stateFlags);
  for (int32_t arrow = 0; arrow < 2; ++arrow) {
    // The same condition as in the first loop, so a colour is put back only where one was saved.
    if (m_apArrows[arrow] != nullptr && m_afFlash[arrow] > 0.0f)
      m_apArrows[arrow]->SetColour(saved[arrow][0], saved[arrow][1], saved[arrow][2], saved[arrow][3]);
  }
}

void Kovan_GUIMenu_Widget_Numeric::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  if (other.GetType() != kKovanGuiTypeNumeric) return;
  const auto& numeric = static_cast<const Kovan_GUIMenu_Widget_Numeric&>(other);
  // The limits go first: SetStep measures the step against them.
  SetRange(numeric.m_fMin, numeric.m_fMax);
  SetStep(numeric.m_fStep);
  // Copying can turn whole-number display on but does not turn it off.
  if (numeric.m_bInteger) m_bInteger = true;
  m_uDecimals = numeric.m_uDecimals, m_fFlashTime = numeric.m_fFlashTime;
  m_xBinding = numeric.m_xBinding, m_uNumericFlags = numeric.m_uNumericFlags;
  // Finds this field's own object with the same id, as the other's pointers lead to its children.
  // No match gives null, which clears the arrow or the text.
  const auto own = [this](const Kovan_GUIMenu_Object* theirs) {
    return theirs != nullptr ? FindById(theirs->GetId()) : nullptr;
  };
  SetArrows(own(numeric.m_apArrows[0]), own(numeric.m_apArrows[1]));
  SetText(own(numeric.m_pText));
}

bool Kovan_GUIMenu_Widget_Numeric::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                        int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  float a = 0.0f, b = 0.0f, step = 0.0f;
  uint32_t integer = 0, decimals = 0, ids[3] = {};
  stream.ReadFloat(a).ReadFloat(b).ReadFloat(step);
  for (float& channel : m_afFlashColour) stream.ReadFloat(channel);
  stream.ReadFloat(m_fFlashTime).ReadUInt32(integer).ReadUInt32(decimals);
  for (uint32_t& id : ids) stream.ReadUInt32(id);
  if (!context.Check("numeric field")) return false;
  // A first limit of -2147483648 changes sign before the two are sorted: with 0 as the second
  // limit the range becomes 0 to 2147483648, not -2147483648 to 0.
  if (a == -2147483648.0f) a = 2147483648.0f;
  m_fMin = std::min(a, b), m_fMax = std::max(a, b);
  SetStep(step);
  m_bInteger = integer == 1;
  SetDecimals(decimals);
  // The ids can be resolved here because ReadChildren has already run; 0 means none.
  m_apArrows[0] = ids[0] != 0 ? FindById(ids[0]) : nullptr;
  m_apArrows[1] = ids[1] != 0 ? FindById(ids[1]) : nullptr;
  Kovan_GUIMenu_Object* text = ids[2] != 0 ? FindById(ids[2]) : nullptr;
  m_pText = text != nullptr && text->GetType() == kKovanGuiTypeText
                ? static_cast<Kovan_GUIMenu_Element_Text*>(text)
                : nullptr;
  // Each version adds to the end of the record: the binding from 1, the repeat times from 2, the
  // flags from 3.
  if (v >= 1 && !m_xBinding.Read(context)) return false;
  if (v >= 2) stream.ReadFloat(m_xRepeat.m_fFirstDelay).ReadFloat(m_xRepeat.m_fInterval);
  if (v >= 3) stream.ReadUInt32(m_uNumericFlags);
  // Records up to version 3 take their limits from the variable in any case; from 4 on the stored
  // flag decides.
  if (v <= 3) m_uNumericFlags |= kKovanNumericVariableLimits;
  if (!context.Check("numeric field")) return false;
  RefreshText();
  return true;
}

bool Kovan_GUIMenu_Widget_Numeric::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  float value = 0.0f, low = 0.0f, high = 0.0f;
  if (ReadNumber(m_xBinding, &value, &low, &high)) {
    // The limits must change before the value is set, or the value would be clamped into the old
    // range. Without the flag the field's own limits stand and the variable's value is pulled into
    // them.
    if ((m_uNumericFlags & kKovanNumericVariableLimits) != 0) SetRange(low, high);
    SetValue(value);
  }
  RefreshText();
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeNumeric, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_Numeric::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (TestFlags(kKovanObjectReportOnClose))
    Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeNumeric, Hundredths(m_fValue));
  return true;
}

bool Kovan_GUIMenu_Widget_Numeric::OnSetValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uArgument != kKovanGuiTypeNumeric || message.m_uSource == GetId()) return false;
  // The high half of the kind selects the command. Anything but 1 counts as handled yet changes
  // nothing.
  if ((message.m_uKind >> 16) != 1) return true;
  // Whole units, not hundredths: 250 sets 250, or the upper limit if that is lower.
  SetValue(static_cast<float>(message.m_uValue));
  Write();
  return true;
}

bool Kovan_GUIMenu_Widget_Numeric::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  // A query is answered in thousandths, so 1.25 goes out as 1250, while the report on closing uses
  // hundredths and would send 125.
  const auto thousandths = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(m_fValue * 1000.0f)));
  Post(message.m_uSource, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeNumeric, thousandths);
  return true;
}

// --- progress bar

void Kovan_GUIMenu_Widget_ProgressBar::SetRange(float a, float b) {
  // The stored fraction stays as it is, so the bar keeps its filled length and now stands for
  // another value.
  m_fMin = std::min(a, b), m_fMax = std::max(a, b);
}

bool Kovan_GUIMenu_Widget_ProgressBar::SetMin(float min) {
  if (!(min < m_fMax)) return false;
  m_fMin = min;
  return true;
}

bool Kovan_GUIMenu_Widget_ProgressBar::SetMax(float max) {
  if (!(max > m_fMin)) return false;
  m_fMax = max;
  return true;
}

void Kovan_GUIMenu_Widget_ProgressBar::SetStep(float step) {
  if (step <= m_fMax - m_fMin) m_fStep = step;
}

float Kovan_GUIMenu_Widget_ProgressBar::FractionOf(float value) const {
  if (value < m_fMin) return 0.0f;
  // Equal limits would divide by zero, so they give 0 up to the limit and 1 above it. Otherwise 50
  // in a range of 0 to 200 gives 0.25.
  if (value > m_fMax || m_fMax == m_fMin) return value > m_fMax ? 1.0f : 0.0f;
  return std::clamp((value - m_fMin) / (m_fMax - m_fMin), 0.0f, 1.0f);
}

void Kovan_GUIMenu_Widget_ProgressBar::SetValue(float value) { m_fFraction = FractionOf(value); }

void Kovan_GUIMenu_Widget_ProgressBar::SetFill(int32_t slot, uint32_t imageId, uint32_t direction,
                                               uint8_t option) {
  if (slot < 0 || slot > 3) return;
  Kovan_GUIMenu_Fill& fill = m_axFills[slot];
  const Kovan_GUIMenu_Object* image = imageId != 0 ? FindById(imageId) : nullptr;
  // CroppedFill and Draw cast a slot's object to an image without a test of their own; this check
  // is what they rely on. An unsuitable or missing object empties the slot.
  if (image == nullptr ||
      (image->GetType() != kKovanGuiTypeImage && image->GetType() != kKovanGuiTypeMovie)) {
    fill = Kovan_GUIMenu_Fill{};
    return;
  }
  fill.m_uImageId = imageId, fill.m_uDirection = direction, fill.m_uOption = option;
}

Kovan_GUIMenu_Fill Kovan_GUIMenu_Widget_ProgressBar::CroppedFill(int32_t slot) const {
  // Works on a copy and takes the rectangle and texture coordinates from the image anew, so the
  // stored slot keeps no cropped state between frames.
  Kovan_GUIMenu_Fill fill = m_axFills[slot];
  const auto* image = static_cast<const Kovan_GUIMenu_Element_Image*>(
      fill.m_uImageId != 0 ? FindById(fill.m_uImageId) : nullptr);
  if (image == nullptr) return fill;
  Kovan_GUIMenu_Rect& r = fill.m_xRect;
  r = image->GetScreenRect();
  float* c = fill.m_afCoords;
  image->GetTexCoord(0, &c[0], &c[1]);
  image->GetTexCoord(1, &c[2], &c[3]);
  const float f = m_fFraction;
  // With cropping the texture is cut in step with the rectangle and keeps its scale; without it
  // the whole texture is squeezed into the filled part.
  const bool crop = (fill.m_uOption & kKovanFillCropsTexture) != 0;
  switch (fill.m_uDirection) {
    case kKovanFillBottomToTop:
      r.top = r.bottom - (r.bottom - r.top) * f;
      if (crop) c[1] = c[3] - (c[3] - c[1]) * f;
      break;
    case kKovanFillLeftToRight:
      // The side where filling starts stays put and the opposite one moves: left 100 and right 300
      // at 0.25 give a right side of 150. The other directions work alike.
      r.right = r.left + (r.right - r.left) * f;
      if (crop) c[2] = c[0] + (c[2] - c[0]) * f;
      break;
    case kKovanFillTopToBottom:
      r.bottom = r.top + (r.bottom - r.top) * f;
      if (crop) c[3] = c[1] + (c[3] - c[1]) * f;
      break;
    case kKovanFillRightToLeft:
      r.left = r.right - (r.right - r.left) * f;
      if (crop) c[0] = c[2] - (c[2] - c[0]) * f;
      break;
    default:
      break;
  }
  return fill;
}

void Kovan_GUIMenu_Widget_ProgressBar::ReadBinding() {
  float value = 0.0f, low = 0.0f, high = 0.0f;
  // The variable's limits are read but not used: the fraction is measured against the bar's own
  // range.
  if (ReadNumber(m_xBinding, &value, &low, &high)) SetValue(value);
}

void Kovan_GUIMenu_Widget_ProgressBar::Update(float seconds) {
  Kovan_GUIMenu_Object::Update(seconds);
  SettleTransientState(true);
  if (m_xBinding.IsNamed()) ReadBinding();
}

void Kovan_GUIMenu_Widget_ProgressBar::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  // The children's value tests compare against the bar's value cut to a whole number.
  const auto whole = static_cast<int32_t>(GetValue());
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (!child->TestFlags(m_uState) || !child->ValueTestsPass(whole)) continue;
    int32_t slot = -1;
    // If one image is in several slots, the last of them decides how it is filled.
    for (int32_t s = 0; s < 4; ++s)
      if (m_axFills[s].m_uImageId != 0 && m_axFills[s].m_uImageId == child->GetId()) slot = s;
    if (slot < 0) {
      child->Draw(stateFlags);
      continue;
    }
    const Kovan_GUIMenu_Fill fill = CroppedFill(slot);
    const auto* image = static_cast<const Kovan_GUIMenu_Element_Image*>(child);
    Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
    // The quad is shared with other drawing, so the fields used here are set anew for each fill.
    // One colour serves all four corners.
    quad.corners[0].colour = image->PackedColour();
    quad.perCornerColour = false;
    quad.textureSlot = image->GetTexture();
    quad.blendPreset = static_cast<int32_t>(image->GetBlendMode());
    quad.SetRect(fill.m_xRect.left, fill.m_xRect.top, fill.m_xRect.Width(), fill.m_xRect.Height());
    const float* c = fill.m_afCoords;
    // The corners run top left, top right, bottom right, bottom left.
    const float u[4] = {c[0], c[2], c[2], c[0]}, v[4] = {c[1], c[1], c[3], c[3]};
    for (int k = 0; k < 4; ++k) quad.corners[k].u = u[k], quad.corners[k].v = v[k];
    quad.Draw(true);
  }
  Kovan_GUIMenu_FlushBatches();
}

void Kovan_GUIMenu_Widget_ProgressBar::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  if (other.GetType() != kKovanGuiTypeProgressBar) return;
  const auto& bar = static_cast<const Kovan_GUIMenu_Widget_ProgressBar&>(other);
  m_fMin = bar.m_fMin, m_fMax = bar.m_fMax, m_fStep = bar.m_fStep, m_xBinding = bar.m_xBinding;
  for (int32_t slot = 0; slot < 4; ++slot) {
    const Kovan_GUIMenu_Fill& theirs = bar.m_axFills[slot];
    const Kovan_GUIMenu_Object* image = theirs.m_uImageId != 0 ? bar.FindById(theirs.m_uImageId) : nullptr;
    // Images are matched by name hash, and the slot stores the id of this bar's own child. Without
    // a match the id is 0, which empties the slot.
    const Kovan_GUIMenu_Object* mine = image != nullptr ? FindChild(image->GetNameHash()) : nullptr;
    SetFill(slot, mine != nullptr ? mine->GetId() : 0, theirs.m_uDirection, theirs.m_uOption);
  }
}

bool Kovan_GUIMenu_Widget_ProgressBar::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                            int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  float x = 0.0f, y = 0.0f, step = 0.0f;
  stream.ReadFloat(x).ReadFloat(y).ReadFloat(step);
  if (!context.Check("progress bar")) return false;
  // The record holds the upper limit first. Each one is taken only if the upper stays above the
  // lower, and the lower is tested against the new upper: from 0 to 1, a record with 100 and 20
  // gives 20 to 100.
  if (x > m_fMin) m_fMax = x;
  if (y < m_fMax) m_fMin = y;
  SetStep(step);
  if (v >= 1 && !m_xBinding.Read(context)) return false;
  for (int32_t slot = 0; slot < 4; ++slot) {
    uint32_t id = 0, direction = 0, option = 0;
    stream.ReadUInt32(id).ReadUInt32(direction).ReadUInt32(option);
    if (!context.Check("progress bar fill")) return false;
    // Needs the children read above, as the slot looks up its image by id.
    SetFill(slot, id, direction, static_cast<uint8_t>(option));
  }
  return true;
}

// Closing passes the fraction and a query the value itself, both times 100: half of 0 to 200 goes
// out as 50 on closing and as 10000 for a query.
void Kovan_GUIMenu_Widget_ProgressBar::Report(uint32_t target, float value) {
  Post(target, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeProgressBar, Hundredths(value));
}

bool Kovan_GUIMenu_Widget_ProgressBar::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  if (m_xBinding.IsNamed()) ReadBinding();
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeProgressBar, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_ProgressBar::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (TestFlags(kKovanObjectReportAtOnce)) Report(kKovanGuiTargetGame, m_fFraction);
  return true;
}

bool Kovan_GUIMenu_Widget_ProgressBar::OnSetValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uArgument != kKovanGuiTypeProgressBar || message.m_uSource == GetId()) return false;
  // The high half of the kind is the command. Others than 1 to 4 are accepted without effect. With
  // a bound number variable the next Update overwrites what is set here.
  switch (message.m_uKind >> 16) {
    case 1:
      // Sets the fraction directly in hundredths, whatever the range: 50 fills half the bar.
      m_fFraction = std::clamp(static_cast<float>(message.m_uValue) * 0.01f, 0.0f, 1.0f);
      break;
    case 2:
      Report(message.m_uSource, GetValue());
      break;
    case 3:
      // Going through SetValue stops a step at the ends of the range.
      SetValue(GetValue() + m_fStep);
      break;
    case 4:
      SetValue(GetValue() - m_fStep);
      break;
    default:
      break;
  }
  return true;
}

bool Kovan_GUIMenu_Widget_ProgressBar::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  Report(message.m_uSource, GetValue());
  return true;
}
