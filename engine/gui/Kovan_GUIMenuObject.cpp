/*
 * Gives menu nodes their shared behaviour: loading from versioned records, layout, visibility by
 * condition, events and searches over an owned tree. ReadObjectLayer fills one node and attaches
 * it to its parent, and ReadChildren repeats that for the nodes below. SetRect turns design
 * rectangles into screen rectangles from the top down, and Update checks conditions and restarts
 * animations in the same direction. Parents own children through unique_ptr, while children point
 * back with a raw m_pParent that GetOwnerPage climbs, so a node finds its page only once it is
 * attached.
 */
#include "engine/gui/Kovan_GUIMenuObject.h"

#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"

namespace {

constexpr uint32_t kLayerMaxVersion = 21;
constexpr uint32_t kLegacyAnchorFlag = 0x8000;
constexpr uint32_t kLegacyScaleFlag = 0x4000;
constexpr size_t kNameSize = 256;
constexpr size_t kMaxChildren = 0xFFFF;
// The widget state bits and 0x40, 0x80 travel with the geometry; the rest of the flags
// describe the object itself.
constexpr uint32_t kGeometryStateBits = 0xFF | 0x400;

Kovan_GUIMenu_EventTrace g_pfnEventTrace = nullptr;

// Absolute, so a rectangle with swapped edges still has a positive size.
float Size(float a, float b) { return std::fabs(b - a); }

// Reads a uint32 count when the layer is old, a byte when it is new; the low 8 bits count.
uint32_t ReadSmallCount(Kovan_Stream& stream, uint32_t version) {
  // The old form takes four bytes from the stream and the new one a single byte, so the version
  // must match the record or everything after it shifts. An old count of 0x102 gives 2.
  if (version <= 17) {
    uint32_t count = 0;
    stream.ReadUInt32(count);
    return count & 0xFF;
  }
  uint8_t count = 0;
  stream.ReadUInt8(count);
  return count;
}

}  // namespace

Kovan_GUIMenu_Object::~Kovan_GUIMenu_Object() = default;

void Kovan_GUIMenu_SetEventTrace(Kovan_GUIMenu_EventTrace trace) { g_pfnEventTrace = trace; }

void Kovan_GUIMenu_Object::InitAnimationsWith(bool onOpening) {
  for (Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) {
    // onOpening matters only under the legacy rules; otherwise the instances just get the
    // page-initialise event.
    if (Kovan_GUIMenu_UsesLegacyRules()) instance.Initialise(onOpening);
    else instance.FireActions(kKovanEventPageInitialise);
  }
  for (auto& child : m_axChildren) child->InitAnimationsWith(onOpening);
}

void Kovan_GUIMenu_Object::CopyFrom(const Kovan_GUIMenu_Object& other) {
  // The qualified call bypasses virtual dispatch, so a derived CopyPart does not run from here.
  for (int32_t part = 1; part <= 6; ++part) Kovan_GUIMenu_Object::CopyPart(other, part);
  // Part 4 merged only the geometry state bits; this replaces the whole flag word.
  m_uFlags = other.m_uFlags;
}

void Kovan_GUIMenu_Object::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  switch (part) {
    case 1: m_axAnimations = other.m_axAnimations; break;  // the instances share their templates
    case 2: m_axProperties = other.m_axProperties; break;
    case 3:
      m_xCondition = other.m_xCondition;
      m_uValueTestCount = other.m_uValueTestCount;
      for (int i = 0; i < 2; ++i) m_axValueTests[i] = other.m_axValueTests[i];
      break;
    case 4:
      m_xDesignRect = other.m_xDesignRect;
      m_xScreenRect = other.m_xScreenRect;
      // The mask is 0x4FF. Own flags 0x8001 and other flags 0x0442 give 0x8442: 0x8000 stays, the
      // low state bits come from the other object.
      m_uFlags = (m_uFlags & ~kGeometryStateBits) | (other.m_uFlags & kGeometryStateBits);
      m_auAnchor[0] = other.m_auAnchor[0], m_auAnchor[1] = other.m_auAnchor[1];
      m_afPivot[0] = other.m_afPivot[0], m_afPivot[1] = other.m_afPivot[1];
      m_uScaleFlags = other.m_uScaleFlags;
      break;
    case 5:
      for (int i = 0; i < 4; ++i) m_afColour[i] = other.m_afColour[i];
      m_uBlendMode = other.m_uBlendMode;
      break;
    case 6:
      if (other.m_pActions != nullptr) SetEventActions(*other.m_pActions);
      else m_pActions.reset();
      break;
    default: break;
  }
}

void Kovan_GUIMenu_Object::SetEventActions(const Kovan_GUIMenu_EventActionTable& actions) {
  // Each object owns its own copy of the table. The copy is made before the old table is freed, so
  // passing in the object's current table works too.
  m_pActions = std::make_unique<Kovan_GUIMenu_EventActionTable>(actions);
}

void Kovan_GUIMenu_Object::Update(float seconds) {
  RefreshConditionVisibility();
  for (Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) {
    if (!instance.m_bHasCondition) continue;
    const bool now = instance.m_xCondition.Evaluate();
    // Rewinds only when the condition turns from false to true; while it stays true the animation
    // runs on. This happens before the object's own condition is tested, so the edge is tracked
    // for a hidden object as well.
    if (now && !instance.m_bLastCondition) {
      instance.Rewind();
    }
    instance.m_bLastCondition = now;
  }
  // While the condition fails, the whole subtree gets no Update.
  if (!m_xCondition.Evaluate()) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) m_axChildren[i]->Update(seconds);
}

uint32_t Kovan_GUIMenu_Object::HandleInput(const Kovan_GUIMenu_InputState&) { return 0; }

void Kovan_GUIMenu_Object::ResetScroll() {
  for (int32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->ResetScroll();
}
bool Kovan_GUIMenu_Object::HandleMessage(const Kovan_GUIMenu_Message&) { return false; }

void Kovan_GUIMenu_Object::SetRect(const Kovan_GUIMenu_Rect& rect) {
  const bool scaled = Kovan_GUIMenu_HasTargetResolution();
  const Kovan_GUIMenu_Point screenScale = Kovan_GUIMenu_GetScreenScale();
  // The incoming rectangle is in target-resolution units and only the stored copy is multiplied by
  // the screen scale. Children are handed unscaled rectangles and scale their own, so scaling here
  // before passing them on would apply it twice.
  m_xScreenRect = rect;
  if (scaled) {
    m_xScreenRect.left *= screenScale.x, m_xScreenRect.right *= screenScale.x;
    m_xScreenRect.top *= screenScale.y, m_xScreenRect.bottom *= screenScale.y;
  }
  const Kovan_GUIMenu_Object* page = m_uType == kKovanGuiTypePage ? this : GetOwnerPage();
  float fx = 1.0f, fy = 1.0f;
  bool reference = false;
  if (page != nullptr) {
    const Kovan_GUIMenu_Point size = page->GetReferenceSize();
    const Kovan_GUIMenu_Rect& d = page->m_xDesignRect;
    // The reference size counts only when it is at least 1 by 1 and the page's design rectangle
    // has a size, which also keeps the divisions below away from zero. Without it both factors
    // stay 1.
    if (size.x >= 1.0f && size.y >= 1.0f && d.Width() != 0.0f && d.Height() != 0.0f) {
      reference = true;
      fx = size.x / Size(d.left, d.right);
      fy = size.y / Size(d.top, d.bottom);
    }
  }
  const float designWidth = Size(m_xDesignRect.left, m_xDesignRect.right);
  const float designHeight = Size(m_xDesignRect.top, m_xDesignRect.bottom);
  const float width = Size(rect.left, rect.right), height = Size(rect.top, rect.bottom);
  // Growth relative to the design size after the reference factor; an object with no design width
  // or height counts as not stretched on that axis.
  const float kx = designWidth != 0.0f ? width / (designWidth * fx) : 1.0f;
  const float ky = designHeight != 0.0f ? height / (designHeight * fy) : 1.0f;
  Kovan_GUIMenu_Point origin = GetOrigin();
  // The origin is brought back to unscaled units because the child multiplies by the screen scale
  // again. With scale 2, left 10 and origin 6 the child starts at 13 and is stored at 26, which is
  // 20 + 6.
  if (scaled) origin.x /= screenScale.x, origin.y /= screenScale.y;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    Kovan_GUIMenu_Rect b = child->m_xDesignRect;
    if (reference) b.left *= fx, b.right *= fx, b.top *= fy, b.bottom *= fy;
    Kovan_GUIMenu_Point p{b.left + Size(b.left, b.right) * child->m_afPivot[0],
                          b.top + Size(b.top, b.bottom) * child->m_afPivot[1]};
    // Edges relative to the pivot, so that the scaling below grows the child around its pivot
    // point and leaves that point where the anchor put it.
    const Kovan_GUIMenu_Rect local{b.left - p.x, b.top - p.y, b.right - p.x, b.bottom - p.y};
    const float growth[2] = {width - designWidth * fx, height - designHeight * fy};
    const float k[2] = {kx, ky};
    float* position[2] = {&p.x, &p.y};
    for (int axis = 0; axis < 2; ++axis) {
      // Take a parent designed 200 wide and now 300, so growth is 100 and kx 1.5, and a child
      // pivot at x = 20. Anchor 0 keeps 20, 1 gives 70, 2 gives 120 and 3 gives 30; 4 multiplies
      // by the other axis's factor.
      switch (child->m_auAnchor[axis]) {
        case 1: *position[axis] += growth[axis] * 0.5f; break;
        case 2: *position[axis] += growth[axis]; break;
        case 3: *position[axis] *= k[axis]; break;
        case 4: *position[axis] *= k[1 - axis]; break;
        default: break;
      }
    }
    const Kovan_GUIMenu_Point s = child->ComputeScale(kx, ky);
    const float dx = rect.left + origin.x + p.x, dy = rect.top + origin.y + p.y;
    child->SetRect({dx + s.x * local.left, dy + s.y * local.top, dx + s.x * local.right, dy + s.y * local.bottom});
  }
}

void Kovan_GUIMenu_Object::MoveTo(const Kovan_GUIMenu_Point& point) {
  // Works in screen units, unlike SetRect, which takes unscaled ones.
  MoveBy({point.x - m_xScreenRect.left, point.y - m_xScreenRect.top});
}

void Kovan_GUIMenu_Object::MoveBy(const Kovan_GUIMenu_Point& delta) {
  // A move is dropped only when both axes are within 0.01; if one is larger, both are applied. The
  // design rectangle is untouched, so a later SetRect overrides the move.
  if (std::fabs(delta.x) <= 0.01f && std::fabs(delta.y) <= 0.01f) return;
  m_xScreenRect.left += delta.x, m_xScreenRect.right += delta.x;
  m_xScreenRect.top += delta.y, m_xScreenRect.bottom += delta.y;
  for (auto& child : m_axChildren) child->MoveBy(delta);
}

Kovan_GUIMenu_Object* Kovan_GUIMenu_Object::GetChild(int32_t index) const {
  return index >= 0 && index < GetChildCount() ? m_axChildren[index].get() : nullptr;
}

Kovan_GUIMenu_Object* Kovan_GUIMenu_Object::HitTest(const Kovan_GUIMenu_Point& point) {
  // Runs from last to first because DrawChildren draws in list order, so the child drawn last is
  // tested first. The base never returns itself, and hidden flags are not looked at here.
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    if (Kovan_GUIMenu_Object* hit = m_axChildren[i]->HitTest(point)) return hit;
  }
  return nullptr;
}

bool Kovan_GUIMenu_Object::Contains(const Kovan_GUIMenu_Point& point) const {
  const Kovan_GUIMenu_Rect& r = m_xScreenRect;
  // All four edges are inclusive, so a point on the border shared by two neighbours lies in both.
  return r.left <= point.x && point.x <= r.right && r.top <= point.y && point.y <= r.bottom;
}

bool Kovan_GUIMenu_Object::GetClipRect(Kovan_GUIMenu_Rect* out) const {
  // The base has no rectangle of its own: it asks up the tree until an override answers, and gives
  // false at a page or a root.
  return m_pParent != nullptr && m_uType != kKovanGuiTypePage && m_pParent->GetClipRect(out);
}

void Kovan_GUIMenu_Object::SetHiddenByCondition(bool hidden) { SetFlags(kKovanGuiFlagHiddenByCondition, hidden); }

bool Kovan_GUIMenu_Object::RouteMessage(const Kovan_GUIMenu_Message&) { return false; }

bool Kovan_GUIMenu_Object::AddChild(Kovan_GUIMenu_Object* child) {
  if (m_axChildren.size() >= kMaxChildren) return false;
  // From here the list deletes the child, so it must be heap-allocated and not already owned
  // elsewhere. Duplicates are not checked.
  m_axChildren.emplace_back(child);
  child->m_pParent = this;
  return true;
}

std::unique_ptr<Kovan_GUIMenu_Object> Kovan_GUIMenu_Object::RemoveChild(Kovan_GUIMenu_Object* child) {
  for (auto it = m_axChildren.begin(); it != m_axChildren.end(); ++it) {
    if (it->get() != child) continue;
    // Moved out before the erase, which would otherwise delete the child. Only direct children are
    // searched.
    std::unique_ptr<Kovan_GUIMenu_Object> owned = std::move(*it);
    m_axChildren.erase(it);
    return owned;
  }
  return nullptr;
}

float Kovan_GUIMenu_Object::GetAnimationLength(uint32_t stateMask) const {
  float longest = 0.0f;
  for (const Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) {
    const Kovan_GUIMenu_AnimTemplate* t = instance.m_pTemplate;
    // Looping and ping-pong animations have no end to wait for. The mask must be equal, not just
    // overlap: a template for 0x3 does not count when 0x1 is asked.
    if (t == nullptr || (t->m_uFlags & (kKovanAnimLoop | kKovanAnimPingPong)) != 0 || t->m_uStateMask != stateMask) {
      continue;
    }
    // The start delay is part of the length: 0.5 delay plus 1.0 duration gives 1.5, and a child
    // needing 2.0 raises the result to 2.0. With no match it stays 0.
    const float length = instance.m_fStartDelay + instance.GetDuration();
    if (length > longest) longest = length;
  }
  for (const auto& child : m_axChildren) {
    const float length = child->GetAnimationLength(stateMask);
    if (length > longest) longest = length;
  }
  return longest;
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Object::ComputeScale(float kx, float ky) const {
  Kovan_GUIMenu_Point scale{1.0f, 1.0f};
  // Bits 0x1 and 0x2 choose the factor for x, 0x4 and 0x8 the one for y; with both bits of a pair
  // set, the axis's own factor wins. With kx 1.5 and ky 2, flags 0x5 give 1.5 on both axes, 0xA
  // gives 2 on both, and 0x9 gives 1.5 and 2.
  if ((m_uScaleFlags & 0x3) != 0) scale.x = (m_uScaleFlags & 0x1) != 0 ? kx : ky;
  if ((m_uScaleFlags & 0xC) != 0) scale.y = (m_uScaleFlags & 0x8) != 0 ? ky : kx;
  return scale;
}

void Kovan_GUIMenu_Object::FireUserEvent(uint32_t event) {
  if (event == 0) return;
  if (g_pfnEventTrace != nullptr) g_pfnEventTrace(this, event);
  // The event indexes the table, so numbers from kKovanGuiEventCount up skip sound and music but
  // still reach the animations and children.
  if (m_pActions != nullptr && event < static_cast<uint32_t>(kKovanGuiEventCount)) {
    const Kovan_GUIMenu_EventAction& entry = m_pActions->m_axEntries[event];
    if ((entry.m_uActions & kKovanActionSound) != 0) Kovan_GUIMenu_PlaySoundEvent(entry.m_uSound);
    if ((entry.m_uActions & kKovanActionMusic) != 0) Kovan_GUIMenu_QueueMusicTrack(entry.m_uMusic);
  }
  for (Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) instance.FireActions(event);
  for (int32_t i = 0; i < GetChildCount(); ++i) m_axChildren[i]->FireUserEvent(event);
}

Kovan_GUIMenu_Object* Kovan_GUIMenu_Object::FindChild(uint32_t nameHash) const {
  for (const auto& child : m_axChildren) {
    // Compares hashes only and leaves out the object the search starts from.
    if (child->m_uNameHash == nameHash) return child.get();
    if (Kovan_GUIMenu_Object* found = child->FindChild(nameHash)) return found;
  }
  return nullptr;
}

Kovan_GUIMenu_Object* Kovan_GUIMenu_Object::FindById(uint32_t id) const {
  for (const auto& child : m_axChildren) {
    if (child->m_uId == id) return child.get();
    if (Kovan_GUIMenu_Object* found = child->FindById(id)) return found;
  }
  return nullptr;
}

Kovan_GUIMenu_AnimInstance* Kovan_GUIMenu_Object::FindAnimation(uint32_t templateHash) {
  for (Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) {
    // The pointer leads into the instance vector, so adding an animation or copying part 1 over
    // this object can invalidate it.
    if (instance.TemplateNameHash() == templateHash) return &instance;
  }
  return nullptr;
}

Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_Object::GetOwnerPage() const {
  if (m_pParent == nullptr) return nullptr;
  const Kovan_GUIMenu_Object* top = m_pParent;
  while (top->m_pParent != nullptr) top = top->m_pParent;
  if (top->m_uType != kKovanGuiTypePage) return nullptr;
  // The type tag is what justifies this downcast: an object marked as a page has to be a
  // Kovan_GUIMenu_MenuPage.
  return static_cast<Kovan_GUIMenu_MenuPage*>(const_cast<Kovan_GUIMenu_Object*>(top));
}

void Kovan_GUIMenu_Object::SetColour(float r, float g, float b, float a) {
  m_afColour[0] = r, m_afColour[1] = g, m_afColour[2] = b, m_afColour[3] = a;
}

void Kovan_GUIMenu_Object::SetColourRGBA(uint32_t rgba) {
  SetColour(((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
            (rgba & 0xFF) / 255.0f);
}

uint32_t Kovan_GUIMenu_Object::PackedColour() const {
  auto channel = [](float value) {
    // Clamped because a channel above 255 would spill into its neighbour's bits. The byte order
    // differs from SetColourRGBA: 0xFF800040 set there comes back as 0x40FF8000.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint32_t>(std::nearbyint(clamped * 255.0f));
  };
  return channel(m_afColour[3]) << 24 | channel(m_afColour[0]) << 16 | channel(m_afColour[1]) << 8 |
         channel(m_afColour[2]);
}

void Kovan_GUIMenu_Object::SetName(const std::string& name) {
  m_sName = name;
  // Name and hash are set together, since FindChild sees only the hash.
  m_uNameHash = Kovan_Hash_NameNoCase(name.c_str());
}

bool Kovan_GUIMenu_Object::ValueTestsPass(int32_t value) const {
  // All tests must pass, and an object without tests passes for every value.
  for (uint32_t i = 0; i < m_uValueTestCount; ++i) {
    if (!Kovan_GUIMenu_Compare(value, m_axValueTests[i].m_uComparison, m_axValueTests[i].m_iValue)) return false;
  }
  return true;
}

void Kovan_GUIMenu_Object::SetHidden(bool hidden) {
  if (hidden == TestFlags(kKovanGuiFlagHidden)) return;
  // Fired before the flag changes, so whatever reacts to the event still sees the old hidden
  // state. Setting the state it already has fires nothing.
  FireUserEvent(hidden ? kKovanEventHidden : kKovanEventShown);
  SetFlags(kKovanGuiFlagHidden, hidden);
}

void Kovan_GUIMenu_Object::RefreshConditionVisibility() {
  const bool holds = m_xCondition.Evaluate();
  // Acts only when the condition's result changes. A SetHidden(true) made while the condition
  // holds therefore lasts until the condition has failed and holds again.
  if (!holds != TestFlags(kKovanGuiFlagHiddenByCondition)) {
    SetHiddenByCondition(!holds);
    SetHidden(!holds);
  }
  // Children under a failing condition keep their flags as they are until it holds again.
  if (!holds) return;
  for (auto& child : m_axChildren) child->RefreshConditionVisibility();
}

void Kovan_GUIMenu_Object::MoveDesignTo(const Kovan_GUIMenu_Point& point) {
  const float dx = point.x - m_xDesignRect.left, dy = point.y - m_xDesignRect.top;
  // The size is kept and only the design rectangle moves; the screen rectangle follows at the next
  // SetRect.
  m_xDesignRect = {m_xDesignRect.left + dx, m_xDesignRect.top + dy, m_xDesignRect.right + dx, m_xDesignRect.bottom + dy};
}

const Kovan_GUIMenu_StateProperty* Kovan_GUIMenu_Object::GetProperty(int32_t index) const {
  return index >= 0 && index < GetPropertyCount() ? &m_axProperties[index] : nullptr;
}

Kovan_GUIMenu_AnimInstance* Kovan_GUIMenu_Object::GetAnimation(int32_t index) {
  return index >= 0 && index < GetAnimationCount() ? &m_axAnimations[index] : nullptr;
}

void Kovan_GUIMenu_Object::DrawChildren(uint32_t stateMask) {
  for (auto& child : m_axChildren) child->Draw(stateMask);
}

bool Kovan_GUIMenu_Object::ReadObjectLayer(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t v = 0;
  stream.ReadUInt32(v);
  if (!context.Check("object layer")) return false;
  if (v > kLayerMaxVersion) return context.Fail("object layer version");
  std::string name;
  if (!Kovan_GUIMenu_ReadPadded(context, kNameSize, &name)) return false;
  SetName(name);
  context.m_sObject = name;
  for (float& channel : m_afColour) stream.ReadFloat(channel);
  if (v >= 20) {
    // Stored as left, right, top, bottom, so the read order differs from that of the braces used
    // elsewhere.
    stream.ReadFloat(m_xDesignRect.left).ReadFloat(m_xDesignRect.right);
    stream.ReadFloat(m_xDesignRect.top).ReadFloat(m_xDesignRect.bottom);
  } else {
    float x = 0.0f, y = 0.0f, skipped = 0.0f;
    stream.ReadFloat(x).ReadFloat(y).ReadFloat(skipped);
    // Older records hold only an offset, which shifts the current rectangle and keeps its size: 0,
    // 0, 100, 40 moved by 10, 5 becomes 10, 5, 110, 45.
    m_xDesignRect = {m_xDesignRect.left + x, m_xDesignRect.top + y, m_xDesignRect.right + x, m_xDesignRect.bottom + y};
  }
  stream.ReadUInt32(m_uId).ReadUInt32(m_uFlags);
  if (v <= 6 && (m_uFlags & 0x20) != 0) m_uFlags |= 0x400;
  // Version 0 has no count word but still carries one test.
  uint32_t testCount = 1;
  if (v >= 1) stream.ReadUInt32(testCount);
  if (!context.Holds(testCount, 8, "value test count")) return false;
  for (uint32_t i = 0; i < testCount; ++i) {
    Kovan_GUIMenu_ValueTest test;
    stream.ReadInt32(test.m_iValue).ReadUInt32(test.m_uComparison);
    // Extra tests are read to keep the stream in position, then dropped: five tests consume 40
    // bytes and leave two. The stored count is capped likewise, so ValueTestsPass stays within its
    // array.
    if (i < 2) m_axValueTests[i] = test;
  }
  m_uValueTestCount = testCount < 2 ? testCount : 2;
  stream.ReadUInt32(m_uBlendMode);
  if (m_uBlendMode == 13) m_uBlendMode = 5;
  // Version 2 has one pair to skip, version 3 two, versions 4 to 8 three (24 bytes), and from
  // version 9 on two (16 bytes).
  const int legacyPairs = (v >= 2 && v <= 8 ? 1 : 0) + (v >= 3 ? 1 : 0) + (v >= 4 ? 1 : 0);
  stream.SkipBytes(8 * static_cast<size_t>(legacyPairs));
  if (!context.Check("object layer")) return false;
  if (v >= 10) {
    if (!m_xCondition.Read(context)) return false;
  } else if (v >= 5) {
    Kovan_GUIMenu_Condition condition;
    if (!condition.Read(context)) return false;
    // Versions 5 to 9 always store one condition, even a blank one; it is added only when it has a
    // named binding or a command.
    if (condition.m_xBinding.IsNamed() || !condition.m_xCommand.IsEmpty()) {
      m_xCondition.m_axConditions.push_back(condition);
    }
  }
  if (v >= 6) {
    const uint32_t count = ReadSmallCount(stream, v);
    // Asked before the resize, so a rejected count never sizes the array.
    if (!context.Holds(count, 16, "state property count")) return false;
    m_axProperties.resize(count);
    for (Kovan_GUIMenu_StateProperty& property : m_axProperties) {
      if (!property.Read(context)) return false;
    }
  }
  if (v >= 8) {
    const uint32_t count = ReadSmallCount(stream, v);
    if (!context.Holds(count, 12, "animation instance count")) return false;
    m_axAnimations.resize(count);
    for (Kovan_GUIMenu_AnimInstance& instance : m_axAnimations) {
      if (!instance.Read(context)) return false;
    }
  }
  std::string discarded;
  // These texts are unused but must be read past, or the fields after them would be misplaced.
  if (v == 12 && !(Kovan_GUIMenu_ReadPadded(context, 1024, &discarded) && Kovan_GUIMenu_ReadPadded(context, 256, &discarded))) {
    return false;
  }
  if (v >= 13) {
    uint32_t blocks = 0;
    stream.ReadUInt32(blocks);
    if (!context.Holds(blocks, 16, "legacy block count")) return false;
    for (uint32_t i = 0; i < blocks; ++i) {
      stream.SkipBytes(4);
      for (int text = 0; text < 3; ++text) {
        if (!Kovan_GUIMenu_ReadPadded(context, 1024, &discarded)) return false;
      }
    }
  }
  if (v == 14) {
    uint32_t bits = 0;
    stream.SkipBytes(4);
    stream.ReadUInt32(bits);
    if ((m_uFlags & kLegacyAnchorFlag) != 0) {
      // Anchor 1 moves the child by half the parent's growth. Bits of 0x4 set only the vertical
      // anchor and leave the horizontal one alone.
      if ((bits & 0x3) != 0) m_auAnchor[0] = 1;
      if ((bits & 0xC) != 0) m_auAnchor[1] = 1;
    }
  }
  if (v >= 15) {
    stream.ReadUInt32(m_auAnchor[0]).ReadUInt32(m_auAnchor[1]);
    stream.ReadFloat(m_afPivot[0]).ReadFloat(m_afPivot[1]);
  } else {
    // Comes after the version 14 step, so proportional anchors win when both legacy flags are set.
    // The scale flag is then cleared, its meaning now being held by the anchors.
    if (v >= 8 && (m_uFlags & kLegacyScaleFlag) != 0) m_auAnchor[0] = m_auAnchor[1] = 3;
    m_uFlags &= ~kLegacyScaleFlag;
  }
  if (!context.Check("object layer")) return false;
  // The child joins the tree in the middle of its record, and the parent owns it even if a later
  // read fails. When Accepts refuses it, AddChild is not called and reading goes on with no parent
  // set, which ReadChildren uses to tell the cases apart.
  if (parent != nullptr && parent->Accepts(*this) && !parent->AddChild(this)) return context.Fail("children array full");
  if (v >= 16) {
    stream.ReadUInt32(m_uScaleFlags);
    // Bits 4 to 7 are dropped for versions 16 to 19: 0xF5 becomes 0x05.
    if (v < 20) m_uScaleFlags &= ~0xF0u;
  }
  if (v >= 19) stream.SkipBytes(4);
  if (v >= 21) {
    bool hasActions = false;
    stream.ReadBool(hasActions);
    if (hasActions) {
      m_pActions = std::make_unique<Kovan_GUIMenu_EventActionTable>();
      if (!m_pActions->Read(context)) return false;
    }
  }
  return context.Check("object layer");
}

bool Kovan_GUIMenu_Object::ReadChildren(Kovan_GUIMenu_ReadContext& context) {
  uint32_t count = 0;
  context.m_xStream.ReadUInt32(count);
  // Eight bytes is the least a child takes: its version and type words.
  if (!context.Holds(count, 8, "children count")) return false;
  if (context.m_iDepth >= Kovan_GUIMenu_ReadContext::kMaxDepth) return context.Fail("nesting too deep");
  // Errors in the loop leave by break rather than return, so the depth is lowered again on every
  // path.
  ++context.m_iDepth;
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    uint32_t version = 0, type = 0;
    context.m_xStream.ReadUInt32(version).ReadUInt32(type);
    if (!context.Check("child record")) break;
    const int32_t signedVersion = static_cast<int32_t>(version);
    // A version word with the top bit set turns negative and is refused before the support test.
    if (signedVersion < 0 || !Kovan_GUIMenu_IsVersionSupported(signedVersion, type)) {
      ok = context.Fail("child record version");
      break;
    }
    Kovan_GUIMenu_Object* child = Kovan_GUIMenu_NewObject(type);
    // A page may not be nested as a child, even though its type can be created; deleting null does
    // nothing.
    if (child == nullptr || type == kKovanGuiTypePage) {
      delete child;
      ok = context.Fail("child type not built");
      break;
    }
    ok = child->Read(context, this, signedVersion);
    // Ownership is decided by the parent pointer, not by the result: an attached child stays with
    // this object even after a failed read, and deleting it here would free it twice. An
    // unattached one still belongs to this loop.
    if (child->GetParent() != this) delete child;
  }
  --context.m_iDepth;
  return ok && context.Check("children");
}
