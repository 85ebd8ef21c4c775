#pragma once
// The records a menu object embeds: console bindings and commands, conditions and
// condition sets, state properties, event action tables and widget command lists, with
// their readers and what they do at run time (read and write variables, run commands,
// evaluate conditions).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuRead.h"

// Reads "padded text" and "string" fields; both stop at a failure.
bool Kovan_GUIMenu_ReadPadded(Kovan_GUIMenu_ReadContext& context, size_t size, std::string* out);
bool Kovan_GUIMenu_ReadString(Kovan_GUIMenu_ReadContext& context, std::string* out);

struct Kovan_GUIMenu_ConsoleBinding {
  int32_t m_iType = -1;
  std::string m_sName;
  uint32_t m_uHash = 0;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  void SetVariableName(const std::string& name);
  bool IsNamed() const { return m_uHash != 0; }
  bool GetBool() const;
  int32_t GetInt() const;
  float GetFloat() const;
  void SetBool(bool value) const;
  void SetInt(int32_t value) const;
  // The variable's position in its range, 0..1; false when it is absent or not a number.
  // Equal bounds keep `fallback`: the division has no answer there.
  bool Normalised(float fallback, float* out) const;
};

struct Kovan_GUIMenu_Command {
  std::string m_sCommand;
  std::string m_sArgument;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  bool IsEmpty() const { return m_sCommand.empty(); }
};

// Runs "command argument" (the override when given); false for an empty command or a
// command that fails. `output` (may be null) receives what it printed.
bool Kovan_GUIMenu_RunCommand(const Kovan_GUIMenu_Command& command, const char* argumentOverride,
                              std::u16string* output);

// Comparison codes 1..6: = > >= < <= !=; other codes pass.
template <typename T>
bool Kovan_GUIMenu_Compare(T left, uint32_t comparison, T right) {
  switch (comparison) {
    case 1: return left == right;
    case 2: return left > right;
    case 3: return left >= right;
    case 4: return left < right;
    case 5: return left <= right;
    case 6: return left != right;
    default: return true;
  }
}

struct Kovan_GUIMenu_Condition {
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  Kovan_GUIMenu_Command m_xCommand;
  std::string m_sLiteral;
  uint32_t m_uComparison = 0;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  bool Evaluate() const;
};

struct Kovan_GUIMenu_ConditionSet {
  uint32_t m_uMode = 0;  // 0 all, 1 any, 2 an odd count of named conditions
  bool m_bSwitchedOff = false;
  std::vector<Kovan_GUIMenu_Condition> m_axConditions;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  bool Evaluate() const;
};

enum class Kovan_GUIMenu_ValueType : uint32_t {
  UInt = 1, Int, Float, Colour, Vector2, WideText, Text, Rect, Texture, Pair
};

struct Kovan_GUIMenu_StateProperty {
  bool m_bHasCondition = false;
  Kovan_GUIMenu_ConditionSet m_xCondition;
  uint32_t m_uStateMask = 0;
  uint32_t m_uTarget = 0;
  Kovan_GUIMenu_ValueType m_eType = Kovan_GUIMenu_ValueType::UInt;
  float m_afValue[4] = {};  // numbers: words reinterpreted by the accessors below
  uint32_t m_auWords[4] = {};
  std::u16string m_sText;    // wide and narrow texts (widened)
  std::string m_sTexture;    // texture name; the slot is m_auWords[0] as int32

  bool Read(Kovan_GUIMenu_ReadContext& context);
  bool Applies(uint32_t stateFlags) const;
  uint32_t AsUInt() const { return m_auWords[0]; }
  int32_t AsInt() const { return static_cast<int32_t>(m_auWords[0]); }
  float AsFloat() const { return m_afValue[0]; }
};

inline constexpr int32_t kKovanGuiEventCount = 28;

struct Kovan_GUIMenu_EventAction {
  uint32_t m_uEvent = 0;
  uint32_t m_uActions = 0;
  uint32_t m_uSound = 0;
  uint32_t m_uMusic = 0;
};

struct Kovan_GUIMenu_EventActionTable {
  Kovan_GUIMenu_EventAction m_axEntries[kKovanGuiEventCount];

  bool Read(Kovan_GUIMenu_ReadContext& context);
};

struct Kovan_GUIMenu_CommandEntry {
  uint32_t m_uStateMask = 16;
  uint32_t m_uFlags = 0;
  Kovan_GUIMenu_Command m_xCommand;
};

struct Kovan_GUIMenu_CommandList {
  std::vector<Kovan_GUIMenu_CommandEntry> m_axEntries;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  // Runs the commands whose state mask shares a bit with `bits`, each with the value
  // ("%d") as its argument (the lists' activation with their selection).
  void RunWithValue(uint32_t bits, int32_t value) const;
};
