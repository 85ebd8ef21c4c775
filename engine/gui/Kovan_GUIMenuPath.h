#pragma once
// The path element: a two-dimensional curve in design coordinates and a position along
// it. Its children ride on the path (the layout moves them by the point at the position
// less the point at 0), and a screen point turns back into the nearest position, which is
// how sliders and scroll bars drag their knobs. A curve read from a record is its sampled
// table; one made from points keeps its keys and bends through them (Catmull-Rom between
// inner keys, straight on the first and last stretch), with the table baked from them.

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
  // A curve through the points at positions i / (n - 1), baked into n samples.
  void SetPoints(const Kovan_GUIMenu_Point* points, uint32_t count);
  // The keys but the two mirrored ones before the first and after the last point.
  uint32_t GetKeyCount() const;
  Kovan_GUIMenu_Point GetKeyPoint(uint32_t index) const;
  // The curve's value at t in design units: (0, 0) without a curve.
  Kovan_GUIMenu_Point Evaluate(float t) const;

 private:
  struct Key {
    Kovan_GUIMenu_Point m_xPoint;
    float m_fParameter = 0.0f;
  };
  void CopyPathFields(const Kovan_GUIMenu_Element_Path& other);
  Kovan_GUIMenu_Point EvaluateKeys(float t) const;
  void AddKey(const Key& key);
  void RefreshEndKeys();

  std::unique_ptr<Kovan_Curve2> m_pCurve;
  std::vector<Key> m_axKeys;
  float m_fPosition = 0.0f;
};
