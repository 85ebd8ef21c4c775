#pragma once
// The path element: a two-dimensional curve in design coordinates and a position along
// it. Its children ride on the path (the layout moves them by the point at the position
// less the point at 0), and a screen point turns back into the nearest position, which is
// how sliders and scroll bars drag their knobs.

#include <memory>
#include <vector>

#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/gui/Kovan_GUIMenuElement.h"

inline constexpr uint32_t kKovanGuiTypePath = 1003;

class Kovan_GUIMenu_Element_Path : public Kovan_GUIMenu_Element {
 public:
  Kovan_GUIMenu_Element_Path() : Kovan_GUIMenu_Element(kKovanGuiTypePath) {}

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  Kovan_GUIMenu_Point GetOrigin() const override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t, const Kovan_GUIMenu_Rect&) override {}

  // Stores t and lays the element out again, which moves the children.
  void SetPosition(float t);
  float GetPosition() const { return m_fPosition; }
  // The curve's point at t scaled to the screen; (0, 0) without a curve.
  Kovan_GUIMenu_Point PointAt(float t) const;
  // The position 0..1 of the curve point nearest to a screen point.
  float ParameterAt(const Kovan_GUIMenu_Point& screen) const;
  // A path through the points at positions i / (n - 1), straight between them.
  void SetPoints(const Kovan_GUIMenu_Point* points, uint32_t count);
  uint32_t GetKeyCount() const { return static_cast<uint32_t>(m_axKeys.size()); }
  Kovan_GUIMenu_Point GetKeyPoint(uint32_t index) const;

 private:
  void CopyPathFields(const Kovan_GUIMenu_Element_Path& other);
  Kovan_GUIMenu_Point Evaluate(float t) const;

  std::unique_ptr<Kovan_Curve2> m_pCurve;
  std::vector<Kovan_GUIMenu_Point> m_axKeys;
  float m_fPosition = 0.0f;
};
