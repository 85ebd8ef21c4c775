#pragma once
// The text box: a line of text for a string console variable (a player name, a password,
// a server name). It owns the edit buffer, shows it in a text child (asterisks for a
// password, the child's own text as a placeholder while empty) and hands the typing to
// the menu manager's text entry, which calls OnTextEntryDone when the user confirms.

#include <string>

#include "engine/gui/Kovan_GUIMenuRecords.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

inline constexpr uint32_t kKovanGuiTypeTextBox = 2004;
// A record's capacity is kept to this many characters: a line of text, never gigabytes.
inline constexpr uint32_t kKovanTextBoxMostCharacters = 1024;

class Kovan_GUIMenu_Element_Text;

class Kovan_GUIMenu_Widget_TextBox : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_TextBox() : Kovan_GUIMenu_Widget(kKovanGuiTypeTextBox) {}

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  void ResetScroll() override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void OnTextEntryDone() override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnQueryValue(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnActivate(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;

  // An empty buffer of n characters (at most kKovanTextBoxMostCharacters); 0 edits nothing.
  void SetCapacity(uint32_t capacity);
  uint32_t GetCapacity() const { return m_uCapacity; }
  // The direct text child of the id (shown in every widget state); 0 forgets it. False
  // for an id that names no direct text child.
  bool SetTextChild(uint32_t id);
  uint32_t GetTextChildId() const;
  void SetPassword(bool password) { m_bPassword = password; }
  void SetKeepEmpty(bool keepEmpty) { m_bKeepEmpty = keepEmpty; }
  const std::u16string& GetBuffer() const { return m_sBuffer; }
  // The text, cut to the capacity, as the text entry's buffer holds it too.
  void SetBuffer(const std::u16string& text);
  // The text the child shows now.
  std::u16string ShownText() const;
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }
  float GetScrollLimit() const { return m_fScrollLimit; }

 private:
  void CopyTextBoxFields(const Kovan_GUIMenu_Widget_TextBox& other);
  uint32_t Activate(uint32_t bit, uint32_t bits);
  uint32_t Scroll(uint32_t bits);
  void MarkSecret() const;
  void WriteVariable(const std::u16string& text) const;

  Kovan_GUIMenu_Element_Text* m_pText = nullptr;
  uint32_t m_uSavedChildFlags = 0;
  // The child's own text, shown while the box is empty: its key's text, or else the
  // inline text it had when it was taken.
  uint32_t m_uPlaceholderKey = 0;
  std::u16string m_sPlaceholder;
  std::u16string m_sBuffer;
  // The text entry's own buffer: capacity + 2 characters, handed to the manager.
  std::u16string m_sEntry;
  uint32_t m_uCapacity = 0;
  bool m_bPassword = false;
  bool m_bKeepEmpty = false;
  // The lowest y offset of the text child; measured again while it is not below 0.
  float m_fScrollLimit = 0.0f;
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
};
