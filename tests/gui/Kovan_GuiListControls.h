#pragma once
// The arrows and the scroll bar the list tests give a list: two images and a vertical
// path of two points, 20 x 100, beside the rows; and pointer inputs on them.

#include <algorithm>
#include <vector>

#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuListControls.h"
#include "engine/gui/Kovan_GUIMenuPath.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

inline constexpr uint32_t kTestUpArrow = 61, kTestDownArrow = 62, kTestScrollBar = 63;
inline constexpr uint32_t kTestListControls[3] = {kTestUpArrow, kTestDownArrow, kTestScrollBar};

inline std::vector<Kovan_GuiObjectDesc> Kovan_Test_ListControlDescs() {
  std::vector<Kovan_GuiObjectDesc> controls;
  const uint32_t ids[3] = {kTestUpArrow, kTestDownArrow, kTestScrollBar};
  for (int i = 0; i < 3; ++i) {
    Kovan_GuiObjectDesc control = Kovan_Test_TextDesc("Control" + std::to_string(i), u"");
    control.m_uId = ids[i];
    control.m_afRect[0] = 520.0f, control.m_afRect[2] = 540.0f;
    control.m_afRect[1] = i == 0 ? 0.0f : (i == 1 ? 400.0f : 100.0f);
    control.m_afRect[3] = control.m_afRect[1] + (i == 2 ? 100.0f : 20.0f);
    control.m_uType = i == 2 ? kKovanGuiTypePath : kKovanGuiTypeImage;
    control.m_uRecordVersion = 1;
    if (i == 2) control.m_afPathPoints = {10.0f, 0.0f, 10.0f, 100.0f};
    controls.push_back(control);
  }
  return controls;
}

inline Kovan_GUIMenu_InputState Kovan_Test_PointerPress(const Kovan_GUIMenu_Object* control) {
  const Kovan_GUIMenu_Rect rect = control->GetScreenRect();
  Kovan_GUIMenu_InputState input;
  input.m_bPointerValid = true;
  input.m_uBits = kKovanInputPointerPressed;
  input.m_fPointerX = (rect.left + rect.right) * 0.5f, input.m_fPointerY = (rect.top + rect.bottom) * 0.5f;
  return input;
}

// A press, held, on the vertical scroll bar at a fraction of its length (a press that is
// not held ends the drag it starts).
inline Kovan_GUIMenu_InputState Kovan_Test_PointerAlong(const Kovan_GUIMenu_Element_Path& bar, float along) {
  Kovan_GUIMenu_InputState input = Kovan_Test_PointerPress(&bar);
  input.m_uBits |= kKovanInputPointerHeld;
  const Kovan_GUIMenu_Rect rect = bar.GetScreenRect();
  input.m_fPointerY = rect.top + rect.Height() * along;
  return input;
}
