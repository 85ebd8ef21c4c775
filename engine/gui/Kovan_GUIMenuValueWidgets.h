#pragma once
// The value widgets, each bound to a console variable: the slider (a fraction 0..1 edited
// with left and right), the numeric field (a number in a range with a step, shown in a
// text child) and the progress bar (a fraction of a range shown by cropping up to four
// image children). Changes are written to the variable at once and reported to the game
// with the widget's type as the argument.

#include "engine/gui/Kovan_GUIMenuRecords.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

inline constexpr uint32_t kKovanGuiTypeSlider = 2003;
inline constexpr uint32_t kKovanGuiTypeProgressBar = 2008;
inline constexpr uint32_t kKovanGuiTypeNumeric = 2009;

// Input bits of left and right held.
inline constexpr uint32_t kKovanInputLeftHeld = 0x20000;
inline constexpr uint32_t kKovanInputRightHeld = 0x40000;

class Kovan_GUIMenu_Element_Path;
class Kovan_GUIMenu_Element_Text;

// A held key steps at once, again after the first delay, then every interval.
struct Kovan_GUIMenu_KeyRepeat {
  uint32_t m_uCount = 0;
  float m_fTimer = 0.0f;
  float m_fFirstDelay = 0.5f;
  float m_fInterval = 0.2f;

  // True when the held key steps this frame.
  bool Step(bool held, float frameTime);
};

// What the three share: activation is theirs to ignore, and focus and enabling work as for
// buttons (focus rolls on, so the children drawn in the focused states show it).
class Kovan_GUIMenu_ValueWidget : public Kovan_GUIMenu_Widget {
 public:
  explicit Kovan_GUIMenu_ValueWidget(uint32_t type) : Kovan_GUIMenu_Widget(type) {}

  bool OnActivate(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnFocus(const Kovan_GUIMenu_Message& message) override;
  bool OnUnfocus(const Kovan_GUIMenu_Message& message) override;
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;
};

inline constexpr uint32_t kKovanSliderVolumeFollows = 0x1;
inline constexpr uint32_t kKovanSliderOneSound = 0x2;
inline constexpr uint32_t kKovanSliderDirect = 0x4;

class Kovan_GUIMenu_Widget_Slider : public Kovan_GUIMenu_ValueWidget {
 public:
  Kovan_GUIMenu_Widget_Slider();
  ~Kovan_GUIMenu_Widget_Slider() override;
  Kovan_GUIMenu_Widget_Slider(const Kovan_GUIMenu_Widget_Slider&) = delete;
  Kovan_GUIMenu_Widget_Slider& operator=(const Kovan_GUIMenu_Widget_Slider&) = delete;

  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  // Forgets the path, arrow or text that leaves.
  std::unique_ptr<Kovan_GUIMenu_Object> RemoveChild(Kovan_GUIMenu_Object* child) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;

  float GetValue() const { return m_fValue; }
  void SetValue(float value) { m_fValue = value; }
  void SetSteps(uint32_t steps) { m_uSteps = steps; }
  void SetSound(uint32_t soundHash, uint32_t flags) { m_uSoundEvent = soundHash, m_uSliderFlags = flags; }
  int32_t GetSoundHandle() const { return m_iSound; }
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }
  // The direct path child of the id becomes the knob's track (0 or another id: none).
  void SetPath(uint32_t id);
  Kovan_GUIMenu_Element_Path* GetPath() const { return m_pPath; }

 private:
  uint32_t HandleEditing(const Kovan_GUIMenu_InputState& input);
  // A pointer press on the track starts dragging; false when there is none.
  bool StartDrag(const Kovan_GUIMenu_InputState& input);
  void StepBy(float direction);
  void StartEditSound();
  void FollowEditSound();
  void EndEditing();
  void Write() const;

  float m_fValue = 0.0f;
  float m_fReported = 0.0f;
  float m_fFrameTime = 0.0f;
  uint32_t m_uSteps = 0;
  uint32_t m_uSoundEvent = 0;
  uint32_t m_uSliderFlags = 0;
  int32_t m_iSound = -1;  // the edit's one sound while it plays
  float m_fRangeMin = 0.0f, m_fRangeMax = 1.0f;
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  Kovan_GUIMenu_KeyRepeat m_xRepeat;
  Kovan_GUIMenu_Element_Path* m_pPath = nullptr;
  bool m_bDragging = false;
};

inline constexpr uint32_t kKovanNumericRereads = 0x1;
inline constexpr uint32_t kKovanNumericEditOnRollOn = 0x2;
inline constexpr uint32_t kKovanNumericVariableLimits = 0x4;


class Kovan_GUIMenu_Widget_Numeric : public Kovan_GUIMenu_ValueWidget {
 public:
  Kovan_GUIMenu_Widget_Numeric() : Kovan_GUIMenu_ValueWidget(kKovanGuiTypeNumeric) {}

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  // Forgets the path, arrow or text that leaves.
  std::unique_ptr<Kovan_GUIMenu_Object> RemoveChild(Kovan_GUIMenu_Object* child) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;

  void SetRange(float a, float b);
  // Each end moves only while it stays on its side of the other (false otherwise); the
  // value follows into the narrowed range.
  bool SetMin(float min);
  bool SetMax(float max);
  void SetValue(float value);
  // Kept when it fits the range (or the range is unbounded).
  void SetStep(float step);
  void SetDecimals(uint32_t decimals) { m_uDecimals = decimals < 6 ? decimals : m_uDecimals; }
  void SetInteger(bool integer) { m_bInteger = integer; }
  float GetValue() const { return m_fValue; }
  float GetMin() const { return m_fMin; }
  float GetMax() const { return m_fMax; }
  uint32_t GetNumericFlags() const { return m_uNumericFlags; }
  // Only direct children are taken.
  void SetText(Kovan_GUIMenu_Object* text);
  void SetArrows(Kovan_GUIMenu_Object* decrease, Kovan_GUIMenu_Object* increase);
  void RefreshText();
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }

 private:
  bool IsDirectChild(const Kovan_GUIMenu_Object* child) const;
  void StepBy(int32_t direction);
  void Write() const;

  float m_fFrameTime = 0.0f;
  Kovan_GUIMenu_KeyRepeat m_xRepeat;
  float m_fValue = 0.0f, m_fMin = 0.0f, m_fMax = 1.0f, m_fStep = 0.0f;
  float m_afFlashColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afFlash[2] = {0.0f, 0.0f};  // decrease, increase: seconds left
  float m_fFlashTime = 0.1f;
  Kovan_GUIMenu_Object* m_apArrows[2] = {nullptr, nullptr};  // decrease, increase
  Kovan_GUIMenu_Element_Text* m_pText = nullptr;
  bool m_bInteger = false;
  uint32_t m_uDecimals = 3;
  uint32_t m_uNumericFlags = kKovanNumericVariableLimits;
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  uint32_t m_uPointerRepeat = 0;
};

// Fill directions of a progress bar.
enum Kovan_GUIMenu_FillDirection : uint32_t {
  kKovanFillBottomToTop = 1,
  kKovanFillLeftToRight = 2,
  kKovanFillTopToBottom = 3,
  kKovanFillRightToLeft = 4
};
inline constexpr uint32_t kKovanFillCropsTexture = 0x1;

struct Kovan_GUIMenu_Fill {
  uint32_t m_uImageId = 0;  // 0: an empty slot
  uint32_t m_uDirection = 0;
  Kovan_GUIMenu_Rect m_xRect;                      // the image's screen rectangle, cropped
  float m_afCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // cropped texture coordinates
  uint8_t m_uOption = 0;
};

class Kovan_GUIMenu_Widget_ProgressBar : public Kovan_GUIMenu_ValueWidget {
 public:
  Kovan_GUIMenu_Widget_ProgressBar() : Kovan_GUIMenu_ValueWidget(kKovanGuiTypeProgressBar) {}

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;

  void SetRange(float a, float b);
  // Each end moves only while it stays on its side of the other (false otherwise); the
  // fraction is kept, as with a new range.
  bool SetMin(float min);
  bool SetMax(float max);
  void SetStep(float step);
  void SetValue(float value);
  float GetMin() const { return m_fMin; }
  float GetMax() const { return m_fMax; }
  float GetValue() const { return m_fMin + (m_fMax - m_fMin) * m_fFraction; }
  float GetFraction() const { return m_fFraction; }
  // (x - min) / (max - min); 0 for an empty range.
  float FractionOf(float value) const;
  // Slot 0..3; an id that names no image under the bar clears the slot.
  void SetFill(int32_t slot, uint32_t imageId, uint32_t direction, uint8_t option);
  const Kovan_GUIMenu_Fill& GetFill(int32_t slot) const { return m_axFills[slot]; }
  // The fill as it is drawn at the current fraction.
  Kovan_GUIMenu_Fill CroppedFill(int32_t slot) const;
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }

 private:
  void ReadBinding();
  void Report(uint32_t target, float value);

  float m_fFraction = 0.0f;
  float m_fMin = 0.0f, m_fMax = 1.0f, m_fStep = 0.0f;
  Kovan_GUIMenu_Fill m_axFills[4];
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
};
