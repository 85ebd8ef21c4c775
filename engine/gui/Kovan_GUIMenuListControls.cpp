/*
 * Remembers a list's controls by object id and looks them up again at each use, so no pointer is
 * kept and a control that cannot be found simply comes back as null.
 */
#include "engine/gui/Kovan_GUIMenuListControls.h"

#include "engine/gui/Kovan_GUIMenuObject.h"
#include "engine/gui/Kovan_GUIMenuPath.h"

Kovan_GUIMenu_Object* Kovan_GUIMenu_ListControls::Find(const Kovan_GUIMenu_Object& list, Which which) const {
  return m_auIds[which] != 0 ? list.FindById(m_auIds[which]) : nullptr;
}

void Kovan_GUIMenu_ListControls::Set(Which which, const Kovan_GUIMenu_Object* object) {
  // An object whose own id is 0 is stored as no control.
  m_auIds[which] = object != nullptr ? object->GetId() : 0;
}

Kovan_GUIMenu_Element_Path* Kovan_GUIMenu_ListControls::FindBar(const Kovan_GUIMenu_Object& list) const {
  Kovan_GUIMenu_Object* bar = Find(list, kBar);
  // The type test guards the cast: another kind of object counts as no bar.
  return bar != nullptr && bar->GetType() == kKovanGuiTypePath ? static_cast<Kovan_GUIMenu_Element_Path*>(bar)
                                                               : nullptr;
}

bool Kovan_GUIMenu_ListControls::IsUnder(const Kovan_GUIMenu_Object& list, Which which,
                                         const Kovan_GUIMenu_Point& point) const {
  const Kovan_GUIMenu_Object* control = Find(list, which);
  return control != nullptr && control->Contains(point);
}

void Kovan_GUIMenu_ListControls::CountDown(float seconds) {
  // A flash may end just below zero (0.01 less 0.016 gives -0.006) and then stays there, so test
  // for > 0, not for 0.
  for (float& flash : m_afFlash)
    if (flash > 0.0f) flash -= seconds;
}

bool Kovan_GUIMenu_ListControls::DragParameter(const Kovan_GUIMenu_Object& list,
                                               const Kovan_GUIMenu_InputState& input, float* parameter) {
  const Kovan_GUIMenu_Element_Path* bar = FindBar(list);
  // On false, *parameter keeps the caller's value.
  if (!input.m_bPointerValid || (input.m_uBits & kKovanInputPointerHeld) == 0 || bar == nullptr) {
    m_bDragging = false;
    return false;
  }
  *parameter = bar->ParameterAt({input.m_fPointerX, input.m_fPointerY});
  return true;
}
