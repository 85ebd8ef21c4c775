#include "engine/gui/Kovan_GUIMenuRecords.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/core/text/Kovan_TextParse.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr size_t kCommandLineLimit = 256;
constexpr size_t kCaptureLimit = 255;
constexpr size_t kTextureNameSize = 256;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The console's output redirect has no context: the capture of the command running now.
std::u16string* g_pCapture = nullptr;

void Capture(const char16_t* text) {
  if (g_pCapture == nullptr || text == nullptr) return;
  for (; *text != 0 && g_pCapture->size() < kCaptureLimit; ++text) g_pCapture->push_back(*text);
}

bool ReadVersion(Kovan_GUIMenu_ReadContext& context, uint32_t maximum, const char* what, uint32_t* version) {
  context.m_xStream.ReadUInt32(*version);
  if (!context.Check(what)) return false;
  return *version <= maximum || context.Fail(what);
}

template <typename T>
bool CompareParsed(const std::string& literal, const std::string& output, uint32_t comparison, bool* decided,
                   bool (*parse)(const char*, T*)) {
  T a{}, b{};
  if (!parse(literal.c_str(), &a) || !parse(output.c_str(), &b)) return false;
  *decided = true;
  return Kovan_GUIMenu_Compare(a, comparison, b);
}

bool ParseIntDecimal(const char* text, int32_t* out) { return Kovan_Text_ParseInt(text, out, false); }

}  // namespace

bool Kovan_GUIMenu_ReadPadded(Kovan_GUIMenu_ReadContext& context, size_t size, std::string* out) {
  if (context.m_bFailed) return false;
  std::string buffer(size, '\0');
  context.m_xStream.ReadPaddedText(buffer.data(), size);
  if (!context.Check("text")) return false;
  out->assign(buffer.c_str());
  return true;
}

bool Kovan_GUIMenu_ReadString(Kovan_GUIMenu_ReadContext& context, std::string* out) {
  if (context.m_bFailed) return false;
  Kovan_String text;
  context.m_xStream.ReadString(text);
  if (!context.Check("string")) return false;
  out->assign(text.TextOrEmpty());
  return true;
}

bool Kovan_GUIMenu_ConsoleBinding::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0;
  if (!ReadVersion(context, 0, "console binding", &version)) return false;
  std::string name;
  if (!Kovan_GUIMenu_ReadString(context, &name)) return false;
  SetVariableName(name);
  return true;
}

void Kovan_GUIMenu_ConsoleBinding::SetVariableName(const std::string& name) {
  m_sName = name;
  m_uHash = name.empty() ? 0 : Kovan_Hash_NameNoCase(name.c_str());
  const Kovan_Console_Var* variable = m_uHash != 0 ? Kovan_Console_FindVarByHash(m_uHash) : nullptr;
  m_iType = variable != nullptr ? variable->type : -1;
}

bool Kovan_GUIMenu_ConsoleBinding::GetBool() const { return IsNamed() && Kovan_Console_GetVarBoolByHash(m_uHash); }
int32_t Kovan_GUIMenu_ConsoleBinding::GetInt() const { return IsNamed() ? Kovan_Console_GetVarIntByHash(m_uHash) : 0; }
float Kovan_GUIMenu_ConsoleBinding::GetFloat() const {
  return IsNamed() ? Kovan_Console_GetVarFloatByHash(m_uHash) : 0.0f;
}
void Kovan_GUIMenu_ConsoleBinding::SetBool(bool value) const {
  if (IsNamed()) Kovan_Console_SetVarBool(m_sName.c_str(), value);
}
void Kovan_GUIMenu_ConsoleBinding::SetInt(int32_t value) const {
  if (IsNamed()) Kovan_Console_SetVarInt(m_sName.c_str(), value);
}

bool Kovan_GUIMenu_ConsoleBinding::Normalised(float fallback, float* out) const {
  const Kovan_Console_Var* variable = IsNamed() ? Kovan_Console_FindVarByHash(m_uHash) : nullptr;
  if (variable == nullptr) return false;
  float value = 0.0f, low = 0.0f, high = 0.0f;
  if (variable->type == Kovan_Console_Var::Int) {
    value = static_cast<float>(Kovan_Console_GetVarIntByHash(m_uHash));
    low = static_cast<float>(variable->min.asInt);
    high = static_cast<float>(variable->max.asInt);
  } else if (variable->type == Kovan_Console_Var::Float) {
    value = Kovan_Console_GetVarFloatByHash(m_uHash);
    low = variable->min.asFloat;
    high = variable->max.asFloat;
  } else {
    return false;
  }
  *out = high == low ? fallback : (value - low) / (high - low);
  return true;
}

bool Kovan_GUIMenu_Command::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0;
  return ReadVersion(context, 0, "command", &version) && Kovan_GUIMenu_ReadString(context, &m_sCommand) &&
         Kovan_GUIMenu_ReadString(context, &m_sArgument);
}

bool Kovan_GUIMenu_RunCommand(const Kovan_GUIMenu_Command& command, const char* argumentOverride,
                              std::u16string* output) {
  if (command.IsEmpty()) return false;
  const char* argument = argumentOverride != nullptr ? argumentOverride : command.m_sArgument.c_str();
  char line[kCommandLineLimit];
  std::snprintf(line, sizeof line, "%s %s", command.m_sCommand.c_str(), argument);
  const std::u16string wide = Widen(line);
  bool result = false;
  std::u16string* previous = g_pCapture;
  g_pCapture = output;
  Kovan_Console_Execute(wide.c_str(), &result, output != nullptr ? Capture : nullptr);
  g_pCapture = previous;
  return result;
}

bool Kovan_GUIMenu_Condition::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0;
  if (!ReadVersion(context, 1, "condition", &version) || !m_xBinding.Read(context)) return false;
  if (version >= 1 && !m_xCommand.Read(context)) return false;
  if (!Kovan_GUIMenu_ReadString(context, &m_sLiteral)) return false;
  context.m_xStream.ReadUInt32(m_uComparison);
  return context.Check("condition");
}

bool Kovan_GUIMenu_Condition::Evaluate() const {
  if (m_xBinding.IsNamed()) {
    const Kovan_Console_Var* variable = Kovan_Console_FindVarByHash(m_xBinding.m_uHash);
    if (variable == nullptr) return true;
    const char* literal = m_sLiteral.c_str();
    switch (variable->type) {
      case Kovan_Console_Var::Bool: {
        uint8_t parsed = 0;
        if (!Kovan_Text_ParseBool(literal, &parsed)) return true;
        const uint8_t value = Kovan_Console_GetVarBoolByHash(m_xBinding.m_uHash) ? 1 : 0;
        return Kovan_GUIMenu_Compare(value, m_uComparison, parsed);
      }
      case Kovan_Console_Var::Int: {
        int32_t parsed = 0;
        if (!Kovan_Text_ParseInt(literal, &parsed, false)) {
          const uint32_t hash = Kovan_Hash_NameNoCase(literal);
          if (hash == 0) return true;
          parsed = static_cast<int32_t>(hash);
        }
        return Kovan_GUIMenu_Compare(Kovan_Console_GetVarIntByHash(m_xBinding.m_uHash), m_uComparison, parsed);
      }
      case Kovan_Console_Var::Float: {
        float parsed = 0.0f;
        if (!Kovan_Text_ParseFloat(literal, &parsed)) return true;
        return Kovan_GUIMenu_Compare(Kovan_Console_GetVarFloatByHash(m_xBinding.m_uHash), m_uComparison, parsed);
      }
      default:
        return true;
    }
  }
  if (m_xCommand.IsEmpty()) return true;
  std::u16string captured;
  if (!Kovan_GUIMenu_RunCommand(m_xCommand, nullptr, &captured)) return false;
  const std::string output(captured.begin(), captured.end());
  bool decided = false;
  bool result = CompareParsed<uint8_t>(m_sLiteral, output, m_uComparison, &decided, Kovan_Text_ParseBool);
  if (!decided) result = CompareParsed<int32_t>(m_sLiteral, output, m_uComparison, &decided, ParseIntDecimal);
  if (!decided) result = CompareParsed<float>(m_sLiteral, output, m_uComparison, &decided, Kovan_Text_ParseFloat);
  return decided ? result : true;
}

bool Kovan_GUIMenu_ConditionSet::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0, count = 0;
  if (!ReadVersion(context, 1, "condition set", &version)) return false;
  context.m_xStream.ReadUInt32(m_uMode).ReadUInt32(count);
  if (!context.Holds(count, 16, "condition count")) return false;
  m_axConditions.resize(count);
  for (Kovan_GUIMenu_Condition& condition : m_axConditions) {
    if (!condition.Read(context)) return false;
  }
  return true;
}

bool Kovan_GUIMenu_ConditionSet::Evaluate() const {
  if (m_bSwitchedOff) return false;
  if (m_axConditions.empty()) return true;
  int32_t trueCount = 0;
  for (const Kovan_GUIMenu_Condition& condition : m_axConditions) {
    const bool value = condition.Evaluate();
    if (m_uMode == 0 && !value) return false;
    if (m_uMode == 1 && value) return true;
    const bool named = condition.m_xBinding.IsNamed() || !condition.m_xCommand.IsEmpty();
    if (named && value) ++trueCount;
  }
  if (m_uMode == 0) return true;
  if (m_uMode == 1) return false;
  return (trueCount & 1) != 0;
}

bool Kovan_GUIMenu_StateProperty::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0, type = 0;
  if (!ReadVersion(context, 3, "state property", &version)) return false;
  if (version >= 1) {
    m_bHasCondition = true;
    if (!m_xCondition.Read(context)) return false;
  }
  Kovan_Stream& stream = context.m_xStream;
  stream.ReadUInt32(m_uStateMask).ReadUInt32(m_uTarget).ReadUInt32(type);
  if (!context.Check("state property")) return false;
  if (version < 3 && m_uTarget == 10) type = static_cast<uint32_t>(Kovan_GUIMenu_ValueType::Pair);
  m_eType = static_cast<Kovan_GUIMenu_ValueType>(type);
  auto readFloats = [&](int count) {
    for (int i = 0; i < count; ++i) stream.ReadFloat(m_afValue[i]);
  };
  switch (m_eType) {
    case Kovan_GUIMenu_ValueType::UInt:
    case Kovan_GUIMenu_ValueType::Int:
      stream.ReadUInt32(m_auWords[0]);
      break;
    case Kovan_GUIMenu_ValueType::Float:
      readFloats(1);
      break;
    case Kovan_GUIMenu_ValueType::Colour:
    case Kovan_GUIMenu_ValueType::Rect:
      readFloats(4);
      break;
    case Kovan_GUIMenu_ValueType::Vector2:
      readFloats(version < 2 ? 3 : 2);
      m_afValue[2] = 0.0f;
      break;
    case Kovan_GUIMenu_ValueType::WideText:
    case Kovan_GUIMenu_ValueType::Text: {
      const bool wide = m_eType == Kovan_GUIMenu_ValueType::WideText;
      uint32_t length = 0;
      stream.ReadUInt32(length);
      if (!context.Holds(length, wide ? 2 : 1, "property text")) return false;
      m_sText.resize(length);
      for (char16_t& unit : m_sText) {
        uint16_t value = 0;
        uint8_t narrow = 0;
        if (wide) stream.ReadUInt16(value); else stream.ReadUInt8(narrow);
        unit = static_cast<char16_t>(wide ? value : narrow);
      }
      break;
    }
    case Kovan_GUIMenu_ValueType::Texture: {
      if (!Kovan_GUIMenu_ReadPadded(context, kTextureNameSize, &m_sTexture)) return false;
      int32_t slot = -1;
      if (!m_sTexture.empty() && Kovan_Texture_IsInitialised()) {
        Kovan_TextureRegistration registration;
        registration.m_pName = m_sTexture.c_str();
        registration.m_iPool = Kovan_Texture_GetCurrentPool();
        slot = Kovan_Texture_Register(registration);
      }
      m_auWords[0] = static_cast<uint32_t>(slot);
      break;
    }
    case Kovan_GUIMenu_ValueType::Pair:
      if (version < 3 && m_uTarget == 10) {
        stream.ReadUInt32(m_auWords[1]);
      } else {
        stream.ReadUInt32(m_auWords[0]).ReadUInt32(m_auWords[1]);
      }
      break;
    default:
      return context.Fail("state property value type");
  }
  return context.Check("state property");
}

bool Kovan_GUIMenu_StateProperty::Applies(uint32_t stateFlags) const {
  return (m_uStateMask & stateFlags) != 0 && (!m_bHasCondition || m_xCondition.Evaluate());
}

bool Kovan_GUIMenu_EventActionTable::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0, count = 0;
  if (!ReadVersion(context, 2, "event action table", &version)) return false;
  context.m_xStream.ReadUInt32(count);
  if (!context.Holds(count, 8, "event action count")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_GUIMenu_EventAction entry;
    context.m_xStream.ReadUInt32(entry.m_uEvent).ReadUInt32(entry.m_uActions);
    if (version >= 1) context.m_xStream.ReadUInt32(entry.m_uSound);
    if (version >= 2) context.m_xStream.ReadUInt32(entry.m_uMusic);
    if (!context.Check("event action")) return false;
    if (entry.m_uEvent < static_cast<uint32_t>(kKovanGuiEventCount)) m_axEntries[entry.m_uEvent] = entry;
  }
  return true;
}

bool Kovan_GUIMenu_CommandList::Read(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0, count = 0;
  if (!ReadVersion(context, 1, "command list", &version)) return false;
  context.m_xStream.ReadUInt32(count);
  if (!context.Holds(count, 16, "command count")) return false;
  m_axEntries.resize(count);
  for (Kovan_GUIMenu_CommandEntry& entry : m_axEntries) {
    context.m_xStream.ReadUInt32(entry.m_uStateMask);
    if (version >= 1) context.m_xStream.ReadUInt32(entry.m_uFlags);
    if (!entry.m_xCommand.Read(context)) return false;
  }
  return true;
}

void Kovan_GUIMenu_CommandList::RunWithValue(uint32_t bits, int32_t value) const {
  char argument[16];
  std::snprintf(argument, sizeof argument, "%d", value);
  for (const Kovan_GUIMenu_CommandEntry& entry : m_axEntries)
    if ((entry.m_uStateMask & bits) != 0 && !entry.m_xCommand.IsEmpty())
      Kovan_GUIMenu_RunCommand(entry.m_xCommand, argument, nullptr);
}
