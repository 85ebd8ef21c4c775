#pragma once
// The status-text element: a value read through a console binding every frame picks the
// localised text and colour of the first of its conditions that the value meets, drawn
// with the text element's screen scaling and reveal.

#include <memory>
#include <vector>

#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuRecords.h"

inline constexpr uint32_t kKovanGuiTypeStatusText = 1005;

struct Kovan_GUIMenu_StatusCondition {
  int32_t m_iThreshold = 0;
  uint32_t m_uComparison = 0;  // 1..6 as Kovan_GUIMenu_Compare; any other always holds
  uint32_t m_uTable = 0;
  uint32_t m_uKey = 0;
  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class Kovan_GUIMenu_Element_StatusText : public Kovan_GUIMenu_Element {
 public:
  Kovan_GUIMenu_Element_StatusText() : Kovan_GUIMenu_Element(kKovanGuiTypeStatusText) {}

  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) override;

  void AddCondition(const Kovan_GUIMenu_StatusCondition& condition) { m_axConditions.push_back(condition); }
  const Kovan_GUIMenu_StatusCondition* GetCondition(int32_t index) const;
  // The later conditions move down one place; false (nothing changed) for an index out of range.
  bool RemoveCondition(int32_t index);
  // False (nothing changed) when either index is out of range.
  bool SwapConditions(int32_t first, int32_t second);
  // The first condition the value meets gives the text and colour; none leaves no text.
  void Choose(int32_t value);
  uint32_t GetCurrentKey() const { return m_uCurrentKey; }
  uint32_t GetCurrentTable() const { return m_uCurrentTable; }
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }
  const Kovan_TextEffect* GetRevealEffect() const { return m_pReveal.get(); }

 private:
  void CopyStatusFields(const Kovan_GUIMenu_Object& other);

  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  int32_t m_iValue = 0;
  int32_t m_iFont = -1;
  uint32_t m_uFontHash = 0;
  float m_fSize = 1.0f;
  uint32_t m_uTextFlags = 0;
  std::vector<Kovan_GUIMenu_StatusCondition> m_axConditions;
  uint32_t m_uCurrentTable = 0, m_uCurrentKey = 0;
  float m_afCurrentColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<Kovan_TextEffect> m_pReveal;
};
