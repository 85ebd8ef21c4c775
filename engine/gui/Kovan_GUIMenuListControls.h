#pragma once
// What both list widgets keep beside their lines: an up and a down arrow and a scroll bar
// (a path element) found among the list's descendants by id, the arrows' flash timers and
// the scroll bar's drag. The objects are looked up by id whenever they are used, so a
// removed arrow or scroll bar is simply no longer found.

#include <cstdint>

#include "engine/gui/Kovan_GUIMenuTypes.h"

class Kovan_GUIMenu_Element_Path;
class Kovan_GUIMenu_Object;

struct Kovan_GUIMenu_ListControls {
  enum Which { kUp = 0, kDown = 1, kBar = 2 };

  // The descendant of `list` with the id kept for that control; none for id 0.
  Kovan_GUIMenu_Object* Find(const Kovan_GUIMenu_Object& list, Which which) const;
  Kovan_GUIMenu_Element_Path* FindBar(const Kovan_GUIMenu_Object& list) const;
  // The control of `list` under the point (a valid pointer), else none.
  bool IsUnder(const Kovan_GUIMenu_Object& list, Which which, const Kovan_GUIMenu_Point& point) const;
  // Keeps the object's id (0 for none); an object that is not among the list's descendants
  // is then not found.
  void Set(Which which, const Kovan_GUIMenu_Object* object);
  void Flash(Which arrow) { m_afFlash[arrow] = m_fFlashTime; }
  bool IsFlashing(Which arrow) const { return m_afFlash[arrow] > 0.0f; }
  // Both flash timers count down by the frame time.
  void CountDown(float seconds);
  // The scroll bar's parameter under the pointer while the drag goes on; false (and the
  // drag ended) once the pointer is released or invalid.
  bool DragParameter(const Kovan_GUIMenu_Object& list, const Kovan_GUIMenu_InputState& input,
                     float* parameter);

  uint32_t m_auIds[3] = {0, 0, 0};
  float m_afFlash[2] = {0.0f, 0.0f};
  float m_fFlashTime = 0.1f;
  bool m_bDragging = false;
};
