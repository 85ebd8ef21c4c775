/*
 * Keeps a model's description apart from the live model it leads to. Read, CopyFrom and the
 * setters fill the setup, the next Update creates the model from it through the installed function
 * table, and DrawElement turns setup and rectangle into a view for the table's Draw. Update must
 * therefore run before anything shows. The table is shared by all elements, while each element
 * owns its model handle and gives it up through DropModel.
 */
#include "engine/gui/Kovan_GUIMenuModelElement.h"

#include <cmath>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuRead.h"

namespace {

constexpr float kPi = 3.14159265358979f;

Kovan_GUIMenu_ModelFunctions g_xModels;

// Records before version 5 faced the model the other way about its second axis.
float TurnedHalfway(float angle) {
  float turned = std::fmod(angle + kPi + kPi, 2.0f * kPi);
  // std::fmod keeps the sign of its first argument, so angles below -2 pi need this lift. The
  // result lies half a turn away, from -pi up to pi: pi / 2 becomes -pi / 2, and pi becomes 0.
  if (turned < 0.0f) turned += 2.0f * kPi;
  return turned - kPi;
}

}  // namespace

// Handles already held by elements go to whichever table is installed at the time of the call, so
// a replacement must accept models made through the earlier one.
void Kovan_GUIMenu_SetModelFunctions(const Kovan_GUIMenu_ModelFunctions& functions) { g_xModels = functions; }
// Create and Draw are the minimum; the other entries are tested for null where they are used.
bool Kovan_GUIMenu_HasModelFunctions() { return g_xModels.Create != nullptr && g_xModels.Draw != nullptr; }

// Writes nine floats, row by row; three zero angles give the identity.
void Kovan_GUIMenu_RotationFromAngles(const float* angles, float* rows) {
  const float sa = std::sin(angles[0]), ca = std::cos(angles[0]);
  const float sb = std::sin(angles[1]), cb = std::cos(angles[1]);
  const float sc = std::sin(angles[2]), cc = std::cos(angles[2]);
  const float matrix[9] = {sc * sb * sa + cc * cb, cc * sb * sa - sc * cb, sb * ca,  //
                           sc * ca,                cc * ca,                -sa,      //
                           sc * cb * sa - cc * sb, cc * cb * sa + sc * sb, cb * ca};
  for (int i = 0; i < 9; ++i) rows[i] = matrix[i];
}

Kovan_GUIMenu_Element_Animation::~Kovan_GUIMenu_Element_Animation() { DropModel(); }

void Kovan_GUIMenu_Element_Animation::DropModel() {
  if (m_pModel != nullptr && g_xModels.Destroy != nullptr) g_xModels.Destroy(m_pModel);
  m_pModel = nullptr;
}

// Without a model the hash just waits in the setup for Update to create one.
void Kovan_GUIMenu_Element_Animation::SetModel(uint32_t hierarchyHash) {
  m_xSetup.m_uHierarchy = hierarchyHash;
  if (m_pModel != nullptr && g_xModels.GetHierarchy != nullptr && g_xModels.SetHierarchy != nullptr &&
      g_xModels.GetHierarchy(m_pModel) != hierarchyHash)
    g_xModels.SetHierarchy(m_pModel, hierarchyHash);
}

void Kovan_GUIMenu_Element_Animation::SetAnimation(uint32_t animationHash, uint32_t flags) {
  m_xSetup.m_uAnimation = animationHash, m_xSetup.m_uAnimationFlags = flags;
  if (m_pModel != nullptr) PlayAnimation();
}

// The colour is not kept in the setup, so a call made before the model exists has no effect.
void Kovan_GUIMenu_Element_Animation::SetModelColour(float r, float g, float b) {
  if (m_pModel != nullptr && g_xModels.SetColour != nullptr) g_xModels.SetColour(m_pModel, r, g, b);
}

// The element's player is keyed by its id: the same animation keeps playing (taking new
// flags through a finish and a fresh play), another one is replaced.
void Kovan_GUIMenu_Element_Animation::PlayAnimation() {
  if (g_xModels.FindPlayer == nullptr || g_xModels.StartPlayer == nullptr) return;
  const uint32_t key = GetId();
  uint32_t animation = 0, flags = 0;
  if (g_xModels.FindPlayer(m_pModel, key, &animation, &flags)) {
    if (animation == m_xSetup.m_uAnimation) {
      if (flags != m_xSetup.m_uAnimationFlags && g_xModels.ReplayPlayer != nullptr)
        g_xModels.ReplayPlayer(m_pModel, key, m_xSetup.m_uAnimationFlags);
      return;
    }
    // The new player reuses this key, so the old one has to go first.
    if (g_xModels.RemovePlayer != nullptr) g_xModels.RemovePlayer(m_pModel, key);
  }
  g_xModels.StartPlayer(m_pModel, key, m_xSetup.m_uAnimationFlags, m_xSetup.m_uAnimation);
}

void Kovan_GUIMenu_Element_Animation::Update(float seconds) {
  Kovan_GUIMenu_Element::Update(seconds);
  m_fFrameTime = seconds;
  // A Create that returns null is tried again on every update.
  if (m_pModel == nullptr && m_xSetup.m_uHierarchy != 0 && g_xModels.Create != nullptr) {
    m_pModel = g_xModels.Create(m_xSetup.m_uHierarchy);
    if (m_pModel != nullptr && m_xSetup.m_uAnimation != 0) PlayAnimation();
  }
  // Spin is in radians per second: 0.5 over 0.02 s adds 0.01.
  for (int i = 0; i < 3; ++i) m_xSetup.m_afModelAngles[i] += m_xSetup.m_afSpin[i] * seconds;
}

// Divides by the back buffer size and the zoom, so neither may be zero; DrawElement checks the
// size beforehand.
Kovan_GUIMenu_ModelView Kovan_GUIMenu_Element_Animation::ViewFor(const Kovan_GUIMenu_Rect& rect) const {
  const Kovan_GUIMenu_Point target = Kovan_GUIMenu_GetBackBufferSize();
  Kovan_GUIMenu_ModelView view;
  const float width = rect.Width() / target.x, height = rect.Height() / target.y;
  const float viewport[4] = {rect.left / target.x, rect.top / target.y, width, height};
  for (int i = 0; i < 4; ++i) view.m_afViewport[i] = viewport[i];
  for (int i = 0; i < 3; ++i) {
    view.m_afCameraPosition[i] = m_xSetup.m_afCameraPosition[i];
    view.m_afModelPosition[i] = m_xSetup.m_afModelPosition[i];
  }
  Kovan_GUIMenu_RotationFromAngles(m_xSetup.m_afCameraAngles, view.m_afCameraRotation);
  Kovan_GUIMenu_RotationFromAngles(m_xSetup.m_afModelAngles, view.m_afModelRotation);
  view.m_fFieldOfView = m_xSetup.m_fFieldOfView / m_xSetup.m_fZoom;
  // The ratio is taken between back buffer fractions, not pixels: 640 x 360 on 1280 x 720 gives
  // 0.5 / 0.5 = 1.
  view.m_fAspect = m_xSetup.m_bSquareAspect || height == 0.0f ? 1.0f : width / height;
  view.m_bVerticalFieldOfView = m_xSetup.m_bVerticalFieldOfView;
  view.m_fFrameTime = m_fFrameTime;
  return view;
}

void Kovan_GUIMenu_Element_Animation::DrawElement(uint32_t, const Kovan_GUIMenu_Rect& rect) {
  if (m_pModel == nullptr || (GetFlags() & kKovanGuiFlagHidden) != 0 || g_xModels.Draw == nullptr) return;
  const Kovan_GUIMenu_Point target = Kovan_GUIMenu_GetBackBufferSize();
  if (target.x <= 0.0f || target.y <= 0.0f) return;
  // Elements batched so far must be drawn before the model, or they would land on top of it.
  Kovan_GUIMenu_FlushBatches();
  g_xModels.Draw(m_pModel, ViewFor(rect));
}

void Kovan_GUIMenu_Element_Animation::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element::CopyFrom(other);
  // Only the setup is copied; sharing the handle would make both destructors destroy one model.
  if (other.GetType() == kKovanGuiTypeAnimation && &other != this)
    m_xSetup = static_cast<const Kovan_GUIMenu_Element_Animation&>(other).m_xSetup;
}

bool Kovan_GUIMenu_Element_Animation::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                           int32_t v) {
  // The record may name another hierarchy, so the old model goes and the next Update makes a new
  // one.
  DropModel();
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent)) return false;
  Kovan_Stream& stream = context.m_xStream;
  Setup& s = m_xSetup;
  stream.ReadUInt32(s.m_uHierarchy);
  // A version 0 record without a hierarchy stores no animation fields; reading them would shift
  // everything after.
  if (v >= 1 || s.m_uHierarchy != 0) stream.ReadUInt32(s.m_uAnimation).ReadUInt32(s.m_uAnimationFlags);
  stream.ReadFloat(s.m_fFieldOfView).ReadFloat(s.m_fZoom);
  const auto readThree = [&stream](float* values) {
    for (int i = 0; i < 3; ++i) stream.ReadFloat(values[i]);
  };
  readThree(s.m_afCameraPosition);
  readThree(s.m_afModelAngles);
  if (v <= 4) s.m_afModelAngles[1] = TurnedHalfway(s.m_afModelAngles[1]);
  if (v >= 5) readThree(s.m_afModelPosition), readThree(s.m_afCameraAngles);
  if (v >= 2) readThree(s.m_afSpin);
  uint8_t dropped = 0, vertical = 0, square = 0;
  // This byte is read only to keep the stream in step; its value is not used.
  if (v >= 3) stream.ReadUInt8(dropped);
  if (v >= 4) stream.ReadUInt8(vertical).ReadUInt8(square);
  s.m_bVerticalFieldOfView = vertical != 0, s.m_bSquareAspect = square != 0;
  if (!context.Check("animation element")) return false;
  return ReadChildren(context);
}
