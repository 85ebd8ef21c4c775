#pragma once
// Elements: the non-interactive pieces pages and widgets are built from. An element is
// shown in the widget states its flags name (all seven by default) and draws through
// DrawElement with the state flags of its widget. The text element shows inline text or
// a localised text (table and key), aligned, wrapped and scrolled as a marquee, drawn
// through the GUI's text table.

#include <memory>
#include <string>

#include "engine/gui/Kovan_GUIMenuObject.h"
#include "engine/render/Kovan_TextEffect.h"

class Kovan_GUIMenu_Element : public Kovan_GUIMenu_Object {
 public:
  explicit Kovan_GUIMenu_Element(uint32_t type) : Kovan_GUIMenu_Object(type) { m_uFlags = kKovanGuiAllWidgetStates; }

  void Draw(uint32_t stateFlags) override;
  void InitAnimationsWith(bool onOpening) override;
  bool RouteMessage(const Kovan_GUIMenu_Message& message) override;
  virtual void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) = 0;
  void SetExtraDrawFlags(uint32_t flags) { m_uExtraDrawFlags = flags; }
  uint32_t GetExtraDrawFlags() const { return m_uExtraDrawFlags; }

 protected:
  // The element base layer (after the object layer).
  bool ReadElementBase(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent);
  // Each animation instance of this object and its ancestors that applies to the state
  // flags; instances that do not apply are rewound.
  template <typename Apply>
  void ForEachActiveAnimation(uint32_t stateFlags, Apply&& apply);

  uint32_t m_uExtraDrawFlags = 0;
};

template <typename Apply>
inline void Kovan_GUIMenu_Element::ForEachActiveAnimation(uint32_t stateFlags, Apply&& apply) {
  for (Kovan_GUIMenu_Object* object = this; object != nullptr; object = object->GetParent()) {
    for (int32_t i = 0; i < object->GetAnimationCount(); ++i) {
      Kovan_GUIMenu_AnimInstance* instance = object->GetAnimation(i);
      if (instance->IsActive(stateFlags)) apply(*instance);
      else instance->Rewind();
    }
  }
}

inline constexpr uint32_t kKovanTextCentred = 0x4;
inline constexpr uint32_t kKovanTextRight = 0x8;
inline constexpr uint32_t kKovanTextBottom = 0x20;
inline constexpr uint32_t kKovanTextMiddle = 0x40;
inline constexpr uint32_t kKovanTextWrap = 0x80;
inline constexpr uint32_t kKovanTextClipRelative = 0x100;
inline constexpr uint32_t kKovanTextScaleWithScreen = 0x8000;

// A text size under kKovanTextScaleWithScreen follows the smaller of the element's two
// screen-to-design ratios; any other stays as given.
float Kovan_GUIMenu_ScaleTextSize(float size, uint32_t flags, const Kovan_GUIMenu_Rect& design,
                                  const Kovan_GUIMenu_Rect& screen);
// Readies a reveal effect for this frame's draw: started again when the previous frame did
// not advance it, then advanced. Returns it, null for none.
const Kovan_TextEffect* Kovan_GUIMenu_StepReveal(Kovan_TextEffect* reveal);

class Kovan_GUIMenu_Element_Text : public Kovan_GUIMenu_Element {
 public:
  Kovan_GUIMenu_Element_Text() : Kovan_GUIMenu_Element(kKovanGuiTypeText) {}

  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  Kovan_GUIMenu_Rect GetDrawRect() override;
  bool IsDirty() const override { return m_bDirty; }
  void SetRect(const Kovan_GUIMenu_Rect& rect) override;
  bool Contains(const Kovan_GUIMenu_Point& point) const override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) override;
  void ResetScroll() override {
    m_fMarqueeOffset = 0.0f;
    Kovan_GUIMenu_Element::ResetScroll();
  }

  void SetText(const char16_t* text);
  void SetTextKey(uint32_t key);
  void SetTextTable(uint32_t table) { m_uTextTable = table, m_bDirty = true; }
  void ClearText();
  const char16_t* GetText() const;
  const char16_t* GetLocalisedText() const;
  bool HasInlineText() const { return m_bHasInline; }
  uint32_t GetTextKey() const { return m_uKey; }
  bool IsEmpty() const { return !(m_bHasInline && !m_sInline.empty()) && m_uKey == 0; }
  void SetFontByName(const char* name);
  int32_t GetFontIndex();
  void SetSize(float size) { m_fSize = size, m_bDirty = true; }
  float GetSize() const { return m_fSize; }
  void SetTextFlags(uint32_t flags) { m_uTextFlags = flags, m_bDirty = true; }
  uint32_t GetTextFlags() const { return m_uTextFlags; }
  void SetMarqueeSpeed(float speed) { m_fMarqueeSpeed = speed; }
  float GetMarqueeOffset() const { return m_fMarqueeOffset; }
  bool IsScrolling() const { return m_bScrolling; }
  float GetOffsetY() const { return m_fOffset[1]; }
  void SetOffsetY(float y) { m_fOffset[1] = y, m_bDirty = true; }
  void GetAlignment(float* x, float* y) const;
  void SetLineSpacing(float spacing) { m_fLineSpacing = spacing, m_bDirty = true; }
  uint32_t GetFontHash() const { return m_uFontHash; }
  uint32_t GetTextTable() const { return m_uTextTable; }
  // 1 gives the element a reveal effect (when it has none), 0 takes it away; other
  // values change nothing.
  void SetRevealEffect(int32_t on);
  Kovan_TextEffect* GetRevealEffect() const { return m_pReveal.get(); }

 private:
  void CopyTextFields(const Kovan_GUIMenu_Object& other);
  // The reveal starts again at the next draw.
  void RestartReveal();
  float ScaledSize() const;
  void MarqueeStep(float size, float boxWidth);

  Kovan_GUIMenu_Rect m_xTextRect;
  std::u16string m_sInline;
  bool m_bHasInline = false;
  int32_t m_iFont = -1;
  uint32_t m_uFontHash = 0;
  uint32_t m_uKey = 0;
  uint32_t m_uTextTable = 3347807;
  uint32_t m_uTextFlags = kKovanTextWrap;
  float m_fOffset[2] = {0.0f, 0.0f};
  float m_fSize = 1.0f;
  float m_fMarqueeSpeed = 0.0f;
  float m_fMarqueeOffset = 0.0f;
  float m_fLineSpacing = 1.0f;
  bool m_bScrolling = false;
  bool m_bDirty = true;
  float m_fScreenSize[2] = {4096.0f, 4096.0f};
  std::unique_ptr<Kovan_TextEffect> m_pReveal;
};
