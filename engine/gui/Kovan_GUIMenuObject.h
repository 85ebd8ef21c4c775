#pragma once
// Every node of a menu: identity, geometry (design and screen rectangles, anchors,
// pivot, scale flags), appearance (colour, blend mode, state properties, animation
// instances), visibility (flags, a condition set, value tests) and the user events. An
// object owns its children; pages, elements and widgets derive from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuRecords.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"

class Kovan_GUIMenu_MenuPage;

struct Kovan_GUIMenu_ValueTest {
  int32_t m_iValue = 0;
  uint32_t m_uComparison = 0;
};

class Kovan_GUIMenu_Object {
 public:
  explicit Kovan_GUIMenu_Object(uint32_t type) : m_uType(type) {}
  virtual ~Kovan_GUIMenu_Object();
  Kovan_GUIMenu_Object(const Kovan_GUIMenu_Object&) = delete;
  Kovan_GUIMenu_Object& operator=(const Kovan_GUIMenu_Object&) = delete;

  virtual void Draw(uint32_t stateMask) = 0;
  virtual void InitAnimationsWith(bool onOpening);
  virtual void Update(float seconds);
  // Everything but identity (name, id, type) and the children.
  virtual void CopyFrom(const Kovan_GUIMenu_Object& other);
  // One group of CopyFrom's: 1 animation instances, 2 state properties, 3 condition set
  // and value tests, 4 geometry and state bits, 5 colour and blend mode, 6 event actions.
  virtual void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part);
  virtual uint32_t HandleInput(const Kovan_GUIMenu_InputState& input);
  // Back to the first line of every text this object and its children scroll (a page
  // shown again starts from the top); the base only passes it on to the children.
  virtual void ResetScroll();
  virtual bool HandleMessage(const Kovan_GUIMenu_Message& message);
  virtual Kovan_GUIMenu_Point GetOrigin() const { return {}; }
  // The authored screen size of a page (0 x 0 for none and for other objects).
  virtual Kovan_GUIMenu_Point GetReferenceSize() const { return {}; }
  virtual Kovan_GUIMenu_Rect GetScreenRect() const { return m_xScreenRect; }
  virtual void SetDesignRect(const Kovan_GUIMenu_Rect& rect) { m_xDesignRect = rect; }
  virtual Kovan_GUIMenu_Rect GetDrawRect() { return GetScreenRect(); }
  virtual bool IsDirty() const { return false; }
  virtual void SetRect(const Kovan_GUIMenu_Rect& rect);
  void MoveTo(const Kovan_GUIMenu_Point& point);
  virtual void MoveBy(const Kovan_GUIMenu_Point& delta);
  Kovan_GUIMenu_Object* GetChild(int32_t index) const;
  int32_t GetChildCount() const { return static_cast<int32_t>(m_axChildren.size()); }
  virtual Kovan_GUIMenu_Object* HitTest(const Kovan_GUIMenu_Point& point);
  virtual bool Contains(const Kovan_GUIMenu_Point& point) const;
  virtual bool GetClipRect(Kovan_GUIMenu_Rect* out) const;
  Kovan_GUIMenu_Object* GetParent() const { return m_pParent; }
  virtual void SetHiddenByCondition(bool hidden);
  // Reads the class record (after its version and type words); attaches itself to
  // `parent` (which then owns it) once the object layer is read.
  virtual bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) = 0;
  virtual bool RouteMessage(const Kovan_GUIMenu_Message& message);
  virtual void OnTextEntryDone() {}
  // Takes ownership; false (and the caller keeps it) when the array cannot grow.
  virtual bool AddChild(Kovan_GUIMenu_Object* child);
  // Whether a child read from a record is attached at all: one refused here is read to
  // its end and discarded, and the record goes on.
  virtual bool Accepts(const Kovan_GUIMenu_Object&) const { return true; }
  // Gives ownership back; the child's parent is left as it was.
  virtual std::unique_ptr<Kovan_GUIMenu_Object> RemoveChild(Kovan_GUIMenu_Object* child);
  virtual float GetAnimationLength(uint32_t stateMask) const;
  Kovan_GUIMenu_Point ComputeScale(float kx, float ky) const;
  virtual void FireUserEvent(uint32_t event);

  // Tree search, depth first, each child before its subtree.
  Kovan_GUIMenu_Object* FindChild(uint32_t nameHash) const;
  Kovan_GUIMenu_Object* FindById(uint32_t id) const;
  Kovan_GUIMenu_Object* FindAnimationOwner(uint32_t templateHash);
  Kovan_GUIMenu_AnimInstance* FindAnimation(uint32_t templateHash);
  // The topmost ancestor when it is a page; none for a page itself.
  Kovan_GUIMenu_MenuPage* GetOwnerPage() const;

  void SetColour(float r, float g, float b, float a);
  void SetColourRGBA(uint32_t rgba);
  const float* GetColour() const { return m_afColour; }
  void SetBlendMode(uint32_t mode) { m_uBlendMode = mode; }
  // ARGB, each channel to the nearest whole number.
  uint32_t PackedColour() const;
  void SetFlags(uint32_t mask, bool on) { m_uFlags = on ? (m_uFlags | mask) : (m_uFlags & ~mask); }
  bool TestFlags(uint32_t mask) const { return (m_uFlags & mask) != 0; }
  uint32_t GetFlags() const { return m_uFlags; }
  uint32_t GetType() const { return m_uType; }
  bool IsWidget() const { return Kovan_GUIMenu_IsWidgetType(m_uType); }
  uint32_t GetId() const { return m_uId; }
  void SetId(uint32_t id) { m_uId = id; }
  uint32_t GetNameHash() const { return m_uNameHash; }
  const std::string& GetName() const { return m_sName; }
  void SetName(const std::string& name);
  bool ValueTestsPass(int32_t value) const;
  void SetHidden(bool hidden);
  void RefreshConditionVisibility();
  const Kovan_GUIMenu_Rect& GetDesignRect() const { return m_xDesignRect; }
  Kovan_GUIMenu_Point GetScreenTopLeft() const { return {m_xScreenRect.left, m_xScreenRect.top}; }
  void MoveDesignTo(const Kovan_GUIMenu_Point& point);
  Kovan_GUIMenu_Point GetPivot() const { return {m_afPivot[0], m_afPivot[1]}; }
  void SetAnchors(uint32_t horizontal, uint32_t vertical) { m_auAnchor[0] = horizontal, m_auAnchor[1] = vertical; }
  uint32_t GetAnchor(int axis) const { return m_auAnchor[axis]; }
  void SetPivot(float x, float y) { m_afPivot[0] = x, m_afPivot[1] = y; }
  uint32_t GetScaleFlags() const { return m_uScaleFlags; }
  void SetScaleFlags(uint32_t flags) { m_uScaleFlags = flags; }
  uint32_t GetBlendMode() const { return m_uBlendMode; }
  int32_t GetPropertyCount() const { return static_cast<int32_t>(m_axProperties.size()); }
  const Kovan_GUIMenu_StateProperty* GetProperty(int32_t index) const;
  int32_t GetAnimationCount() const { return static_cast<int32_t>(m_axAnimations.size()); }
  Kovan_GUIMenu_AnimInstance* GetAnimation(int32_t index);
  Kovan_GUIMenu_ConditionSet& VisibilityCondition() { return m_xCondition; }
  bool HasEventActions() const { return m_pActions != nullptr; }
  const Kovan_GUIMenu_EventActionTable* GetEventActions() const { return m_pActions.get(); }
  void SetEventActions(const Kovan_GUIMenu_EventActionTable& actions);
  // Appends the instance (the object's own list; tests and creation code).
  void AddAnimation(const Kovan_GUIMenu_AnimInstance& instance) { m_axAnimations.push_back(instance); }
  void AddProperty(const Kovan_GUIMenu_StateProperty& property) { m_axProperties.push_back(property); }

 protected:
  // The object layer of every record; attaches to `parent` when given.
  bool ReadObjectLayer(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent);
  // The children list: a count, then object records.
  bool ReadChildren(Kovan_GUIMenu_ReadContext& context);
  void DrawChildren(uint32_t stateMask);

  uint32_t m_uType;
  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<std::unique_ptr<Kovan_GUIMenu_Object>> m_axChildren;
  Kovan_GUIMenu_ValueTest m_axValueTests[2];
  uint32_t m_uValueTestCount = 0;
  uint32_t m_uNameHash = 0;
  std::string m_sName;
  uint32_t m_uBlendMode = 1;
  Kovan_GUIMenu_ConditionSet m_xCondition;
  uint32_t m_uFlags = 0;
  uint32_t m_auAnchor[2] = {0, 0};
  float m_afPivot[2] = {0.0f, 0.0f};
  Kovan_GUIMenu_Rect m_xScreenRect;
  Kovan_GUIMenu_Rect m_xDesignRect;
  std::vector<Kovan_GUIMenu_StateProperty> m_axProperties;
  std::vector<Kovan_GUIMenu_AnimInstance> m_axAnimations;
  uint32_t m_uId = 0;
  Kovan_GUIMenu_Object* m_pParent = nullptr;
  uint32_t m_uScaleFlags = 0;
  std::unique_ptr<Kovan_GUIMenu_EventActionTable> m_pActions;
};

// Sees every user event fired on an object before it acts (diagnostics and tests).
using Kovan_GUIMenu_EventTrace = void (*)(Kovan_GUIMenu_Object* object, uint32_t event);
void Kovan_GUIMenu_SetEventTrace(Kovan_GUIMenu_EventTrace trace);

// A new object of the class of the type (1, 1001 to 1003, 1005, 1006, 2001 to 2006, 2008 to 2012 for now), or none.
Kovan_GUIMenu_Object* Kovan_GUIMenu_NewObject(uint32_t type);
