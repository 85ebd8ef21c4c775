#pragma once
// The composite leaves that light: a light shaft (a record of the light-shaft pool with
// its flare), a projector (a projected-texture record) and a light (a dynamic light record). Each takes its record on the first
// Place, fills it from the definition and moves it on later Places and Follows; each
// Update colours it from its group's modulators as its flags ask, and hiding the element
// hides the record when the definition says so. A full pool leaves the element without
// a record until its next Place.

#include <cstdint>

#include "engine/fx/Kovan_FXComposite_Element.h"

struct Kovan_Light;
struct Kovan_LightShaft;
struct Kovan_Projector;

// What the two share: a flat definition and the handle of the record they hold (-1 none).
class Kovan_FXComposite_RecordLeaf : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_RecordLeaf(const Kovan_FXComposite_FlatDef* definition)
      : Kovan_FXComposite_Element(definition) {}
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  const Kovan_FXComposite_FlatDef& Def() const { return static_cast<const Kovan_FXComposite_FlatDef&>(*m_pxDefinition); }

  int32_t m_iHandle = -1;
};

class Kovan_FXComposite_LightShaftElement : public Kovan_FXComposite_RecordLeaf {
 public:
  using Kovan_FXComposite_RecordLeaf::Kovan_FXComposite_RecordLeaf;
  ~Kovan_FXComposite_LightShaftElement() override;
  Kovan_FXComposite_LightShaftElement(const Kovan_FXComposite_LightShaftElement&) = delete;
  Kovan_FXComposite_LightShaftElement& operator=(const Kovan_FXComposite_LightShaftElement&) = delete;

  void SetVisible(bool visible) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;

 private:
  void Create();
};

class Kovan_FXComposite_ProjectorElement : public Kovan_FXComposite_RecordLeaf {
 public:
  using Kovan_FXComposite_RecordLeaf::Kovan_FXComposite_RecordLeaf;
  ~Kovan_FXComposite_ProjectorElement() override;
  Kovan_FXComposite_ProjectorElement(const Kovan_FXComposite_ProjectorElement&) = delete;
  Kovan_FXComposite_ProjectorElement& operator=(const Kovan_FXComposite_ProjectorElement&) = delete;

  void SetVisible(bool visible) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;

 private:
  void Create(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void Move(Kovan_Projector& projector, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) const;
  void ApplyFieldOfView(Kovan_Projector& projector, float fieldOfView, float innerAngle) const;
  void Switch(Kovan_Projector& projector) const;
};

class Kovan_FXComposite_LightElement : public Kovan_FXComposite_RecordLeaf {
 public:
  using Kovan_FXComposite_RecordLeaf::Kovan_FXComposite_RecordLeaf;
  ~Kovan_FXComposite_LightElement() override;
  Kovan_FXComposite_LightElement(const Kovan_FXComposite_LightElement&) = delete;
  Kovan_FXComposite_LightElement& operator=(const Kovan_FXComposite_LightElement&) = delete;

  void SetVisible(bool visible) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;

 private:
  void Create();
  void Move(Kovan_Light& light, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) const;
  void Switch(Kovan_Light& light) const;
};
