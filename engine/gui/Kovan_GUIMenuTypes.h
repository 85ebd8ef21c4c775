#pragma once
// The small shared vocabulary of the menus: GUI type ids and their names and record
// limits, the 20-byte message, the input state handed to pages and widgets, rectangles.

#include <cstdint>

inline constexpr uint32_t kKovanGuiTypePage = 1;
inline constexpr uint32_t kKovanGuiTypeImage = 1001;
inline constexpr uint32_t kKovanGuiTypeText = 1002;
inline constexpr uint32_t kKovanGuiTypeMovie = 1006;
inline constexpr uint32_t kKovanGuiTypeButton = 2001;
inline constexpr uint32_t kKovanGuiTypeCheckBox = 2002;
inline constexpr uint32_t kKovanGuiTypeGroup = 2006;
inline constexpr uint32_t kKovanGuiLayerRoot = 10001;
inline constexpr uint32_t kKovanGuiLayerElement = 10002;
inline constexpr uint32_t kKovanGuiLayerWidget = 10003;
// The maximum of the classes whose records accept any version.
inline constexpr int32_t kKovanGuiAnyVersion = 0x7FFFFFFF;

// The name hash of "menu": the menu text table.
inline constexpr uint32_t kKovanGuiMenuTextTable = 0x33155F;

// Object flags shared by every class.
inline constexpr uint32_t kKovanGuiFlagHidden = 0x100;
inline constexpr uint32_t kKovanGuiFlagHiddenByCondition = 0x200;
inline constexpr uint32_t kKovanGuiAllWidgetStates = 0x43F;

// Page states.
inline constexpr uint32_t kKovanPageClosed = 0;
inline constexpr uint32_t kKovanPageOpening = 2048;
inline constexpr uint32_t kKovanPageClosing = 4096;
inline constexpr uint32_t kKovanPageOpen = 8192;

const char* Kovan_GUIMenu_TypeName(uint32_t type);
// The highest record version the class reads; kKovanGuiAnyVersion for the list boxes
// and for ids not in the table.
int32_t Kovan_GUIMenu_MaxRecordVersion(uint32_t type);
bool Kovan_GUIMenu_IsVersionSupported(int32_t version, uint32_t type);
inline bool Kovan_GUIMenu_IsWidgetType(uint32_t type) { return type >= 2000 && type <= 3999; }
inline bool Kovan_GUIMenu_IsElementType(uint32_t type) { return type >= 1000 && type <= 1999; }

enum Kovan_GUIMenu_MessageKind : uint32_t {
  kKovanGuiMsgValueChanged = 1,
  kKovanGuiMsgWidgetReady = 2,
  kKovanGuiMsgActivated = 3,
  kKovanGuiMsgTakeFocus = 4,
  kKovanGuiMsgLoseFocus = 5,
  kKovanGuiMsgEnable = 6,
  kKovanGuiMsgOpen = 7,
  kKovanGuiMsgClose = 8
};

// Twenty bytes on every platform: texts never travel by address, only as handles into
// the queue's text table (Kovan_GUIMenu_PostText).
struct Kovan_GUIMenu_Message {
  uint32_t m_uKind = 0;  // low 16 bits the kind; the high half travels to the game
  uint32_t m_uArgument = 0;
  uint32_t m_uTarget = 0;  // -1 the game's callback, 0 every page
  uint32_t m_uSource = 0;
  uint32_t m_uValue = 0;

  uint32_t Kind() const { return m_uKind & 0xFFFF; }
};
static_assert(sizeof(Kovan_GUIMenu_Message) == 20);

inline constexpr uint32_t kKovanGuiTargetGame = 0xFFFFFFFF;

// Input bits: 0..14 pressed, 15..29 held, 30 pointer pressed, 31 pointer held.
inline constexpr uint32_t kKovanInputUp = 0x1;
inline constexpr uint32_t kKovanInputDown = 0x2;
inline constexpr uint32_t kKovanInputLeft = 0x4;
inline constexpr uint32_t kKovanInputRight = 0x8;
inline constexpr uint32_t kKovanInputAccept = 0x10;
inline constexpr uint32_t kKovanInputBack = 0x4000;
inline constexpr uint32_t kKovanInputBackHeld = 0x20000000;
inline constexpr uint32_t kKovanInputPointerPressed = 0x40000000;
inline constexpr uint32_t kKovanInputPointerHeld = 0x80000000;

struct Kovan_GUIMenu_InputState {
  uint32_t m_uBits = 0;
  float m_fPointerX = 0.0f;
  float m_fPointerY = 0.0f;
  bool m_bPointerValid = false;
};

struct Kovan_GUIMenu_Rect {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

struct Kovan_GUIMenu_Point {
  float x = 0.0f, y = 0.0f;
};
