/*
 * Evaluates a two-dimensional path and turns a position along it into an offset for the element.
 * The path is either a curve read from a stream or a list of keys built from points, and the keys
 * win when both exist. Results are in design units until PointAt scales them to the screen, and
 * ParameterAt goes the other way, from a screen point to the nearest parameter.
 */
#include "engine/gui/Kovan_GUIMenuPath.h"

#include <cfloat>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuManager.h"

namespace {

// Gives 101 candidates from 0 to 1, so ParameterAt resolves a sampled path to steps of 0.01.
constexpr int32_t kNearestSteps = 100;

}  // namespace

void Kovan_GUIMenu_Element_Path::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->Draw(stateFlags | m_uExtraDrawFlags);
}

void Kovan_GUIMenu_Element_Path::Update(float seconds) {
  for (int32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->Update(seconds);
}

void Kovan_GUIMenu_Element_Path::CopyPathFields(const Kovan_GUIMenu_Element_Path& other) {
  // Without this check a self-copy would reset the curve before reading from it.
  if (&other == this) return;
  m_pCurve.reset();
  if (other.m_pCurve != nullptr) {
    m_pCurve = std::make_unique<Kovan_Curve2>();
    m_pCurve->SetSamples(other.m_pCurve->GetSamples(), other.m_pCurve->GetSampleCount(),
                         other.m_pCurve->GetRangeStart(), other.m_pCurve->GetRangeEnd());
  }
  m_axKeys = other.m_axKeys;
  m_fPosition = other.m_fPosition;
}

void Kovan_GUIMenu_Element_Path::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element::CopyFrom(other);
  if (other.GetType() == kKovanGuiTypePath) CopyPathFields(static_cast<const Kovan_GUIMenu_Element_Path&>(other));
}

void Kovan_GUIMenu_Element_Path::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Element::CopyPart(other, part);
  // The path's own fields travel only with part 5.
  if (part == 5 && other.GetType() == kKovanGuiTypePath)
    CopyPathFields(static_cast<const Kovan_GUIMenu_Element_Path&>(other));
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Element_Path::Evaluate(float t) const {
  if (!m_axKeys.empty()) return EvaluateKeys(t);
  if (m_pCurve == nullptr || m_pCurve->GetSampleCount() == 0) return {};
  const Kovan_Curve2::Value value = m_pCurve->SampleTable(t);
  return {value[0], value[1]};
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Element_Path::EvaluateKeys(float t) const {
  // Needs at least one key and ascending parameters. With keys at -1, 0, 0.5, 1 and 2, t = 0.25
  // stops at the key for 0, and s becomes 0.5.
  size_t q = 0;
  while (q + 1 < m_axKeys.size() && t > m_axKeys[q + 1].m_fParameter) ++q;
  if (q + 1 >= m_axKeys.size()) return m_axKeys[q].m_xPoint;
  const Key& from = m_axKeys[q];
  const Key& to = m_axKeys[q + 1];
  const float span = to.m_fParameter - from.m_fParameter;
  // Two keys with the same parameter would divide by zero; s stays 0 there and gives the first of
  // the two.
  const float s = span != 0.0f ? (t - from.m_fParameter) / span : 0.0f;
  const Kovan_GUIMenu_Point p1 = from.m_xPoint, p2 = to.m_xPoint;
  // The outermost segments lack a neighbour on one side, so they are straight lines.
  if (q == 0 || q + 2 >= m_axKeys.size()) return {p1.x + (p2.x - p1.x) * s, p1.y + (p2.y - p1.y) * s};
  const Kovan_GUIMenu_Point p0 = m_axKeys[q - 1].m_xPoint, p3 = m_axKeys[q + 2].m_xPoint;
  // A Catmull-Rom segment: s = 0 gives b and s = 1 gives c, so the path passes through its keys,
  // while a and d only shape the bend.
  const auto bend = [s](float a, float b, float c, float d) {
    return 0.5f * ((d - a + 3.0f * b - 3.0f * c) * s * s * s + (2.0f * a - 5.0f * b + 4.0f * c - d) * s * s +
                   (c - a) * s) +
           b;
  };
  // A path made from points has no clamp limits, so its values are not clamped.
  return {bend(p0.x, p1.x, p2.x, p3.x), bend(p0.y, p1.y, p2.y, p3.y)};
}

// Inserts behind keys of equal parameter, which keeps the ascending order EvaluateKeys scans by.
void Kovan_GUIMenu_Element_Path::AddKey(const Key& key) {
  auto after = m_axKeys.begin();
  while (after != m_axKeys.end() && after->m_fParameter <= key.m_fParameter) ++after;
  m_axKeys.insert(after, key);
}

void Kovan_GUIMenu_Element_Path::RefreshEndKeys() {
  const size_t n = m_axKeys.size();
  if (n < 3) return;
  const auto mirror = [](const Kovan_GUIMenu_Point& near, const Kovan_GUIMenu_Point& far) {
    // Reflects far through near: near 10 and far 30 give -10.
    return Kovan_GUIMenu_Point{2.0f * near.x - far.x, 2.0f * near.y - far.y};
  };
  m_axKeys[0].m_xPoint = mirror(m_axKeys[1].m_xPoint, m_axKeys[2].m_xPoint);
  m_axKeys[n - 1].m_xPoint = mirror(m_axKeys[n - 2].m_xPoint, m_axKeys[n - 3].m_xPoint);
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Element_Path::PointAt(float t) const {
  const Kovan_GUIMenu_Point p = Evaluate(t);
  const float baseWidth = m_xDesignRect.Width(), baseHeight = m_xDesignRect.Height();
  if (baseWidth == 0.0f || baseHeight == 0.0f) return {};
  const Kovan_GUIMenu_Rect screen = GetScreenRect();
  // Before the element has a screen size the design point is returned unscaled.
  if (screen.Width() == 0.0f && screen.Height() == 0.0f) return p;
  return {p.x * screen.Width() / baseWidth, p.y * screen.Height() / baseHeight};
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Element_Path::GetOrigin() const {
  // Measured from the path's start, so position 0 gives no offset wherever the path begins.
  const Kovan_GUIMenu_Point at = PointAt(m_fPosition), start = PointAt(0.0f);
  return {at.x - start.x, at.y - start.y};
}

void Kovan_GUIMenu_Element_Path::SetPosition(float t) {
  m_fPosition = t;
  Kovan_GUIMenu_Rect rect = GetScreenRect();
  if (Kovan_GUIMenu_HasTargetResolution()) {
    const Kovan_GUIMenu_Point scale = Kovan_GUIMenu_GetScreenScale();
    // SetRect is given the rectangle with the screen scale divided out, as in the page's Layout: a
    // left of 200 at scale 2 is passed as 100.
    rect.left /= scale.x, rect.right /= scale.x, rect.top /= scale.y, rect.bottom /= scale.y;
  }
  SetRect(rect);
}

float Kovan_GUIMenu_Element_Path::ParameterAt(const Kovan_GUIMenu_Point& screen) const {
  const Kovan_GUIMenu_Rect rect = GetScreenRect();
  if (m_pCurve == nullptr || rect.Width() == 0.0f || rect.Height() == 0.0f) return 0.0f;
  const Kovan_GUIMenu_Point p{(screen.x - rect.left) * m_xDesignRect.Width() / rect.Width(),
                              (screen.y - rect.top) * m_xDesignRect.Height() / rect.Height()};
  // A path of at most two samples is treated as a line, and the point is projected onto it. On a
  // line from 0 to 10, a point at 15 gives 1.5, which is clamped to 1.
  if (m_pCurve->GetSampleCount() <= 2) {
    const Kovan_GUIMenu_Point a = Evaluate(0.0f), b = Evaluate(1.0f);
    const float dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    if (length <= 0.0f) return 0.0f;
    const float along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
  }
  float best = 0.0f, nearest = FLT_MAX;
  for (int32_t step = 0; step <= kNearestSteps; ++step) {
    const float t = static_cast<float>(step) / kNearestSteps;
    const Kovan_GUIMenu_Point q = Evaluate(t);
    const float distance = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    // The strict comparison keeps the lowest parameter when two are equally near.
    if (distance < nearest) nearest = distance, best = t;
  }
  return best;
}

void Kovan_GUIMenu_Element_Path::SetPoints(const Kovan_GUIMenu_Point* points, uint32_t count) {
  m_axKeys.clear();
  m_pCurve.reset();
  if (count == 0) return;
  // A ramp from the first to the last point over 0..1, with a mirrored key beyond each
  // end, then the inner points as keys at their even positions.
  const Kovan_GUIMenu_Point first = points[0], last = points[count - 1];
  m_axKeys = {{{2.0f * first.x - last.x, 2.0f * first.y - last.y}, -1.0f},
              {first, 0.0f},
              {last, 1.0f},
              {{2.0f * last.x - first.x, 2.0f * last.y - first.y}, 2.0f}};
  // Five points give a step of 0.25 and inner keys at 0.25, 0.5 and 0.75; a single point gets 0
  // and avoids the division by zero.
  const float step = count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
  for (uint32_t i = 1; i + 1 < count; ++i) AddKey({points[i], static_cast<float>(i) * step});
  // The outer keys were mirrored from the plain ramp and must now follow their new neighbours. For
  // points 0, 10 and 40 the leading key moves from -40 to -10.
  RefreshEndKeys();
  std::vector<float> samples;
  // Evaluate uses the keys, but ParameterAt refuses to work without a curve, so one sample per
  // point is stored as well.
  for (uint32_t i = 0; i < count; ++i) {
    const Kovan_GUIMenu_Point p = EvaluateKeys(static_cast<float>(i) * step);
    samples.insert(samples.end(), {p.x, p.y});
  }
  m_pCurve = std::make_unique<Kovan_Curve2>();
  m_pCurve->SetSamples(samples.data(), count, 0.0f, 1.0f);
}

uint32_t Kovan_GUIMenu_Element_Path::GetKeyCount() const {
  // The mirrored key beyond each end is not counted, which is why GetKeyPoint adds 1 to its index.
  return m_axKeys.size() >= 2 ? static_cast<uint32_t>(m_axKeys.size() - 2) : 0u;
}

Kovan_GUIMenu_Point Kovan_GUIMenu_Element_Path::GetKeyPoint(uint32_t index) const {
  return index < GetKeyCount() ? m_axKeys[index + 1].m_xPoint : Kovan_GUIMenu_Point{};
}

bool Kovan_GUIMenu_Element_Path::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t v) {
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent)) return false;
  m_pCurve.reset();
  // Keys left from an earlier SetPoints would otherwise hide the curve about to be read.
  m_axKeys.clear();
  if (v >= 1) {
    m_pCurve = std::make_unique<Kovan_Curve2>();
    if (!m_pCurve->Read(context.m_xStream)) return context.Fail("path curve");
  } else {
    Kovan_Curve3 legacy;  // the old three-component path is read and dropped
    if (!legacy.Read(context.m_xStream)) return context.Fail("legacy path curve");
  }
  return ReadChildren(context);
}
