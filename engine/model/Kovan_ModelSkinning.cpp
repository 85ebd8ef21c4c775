/*
 * Takes a skinned instance from submission to the renderer through one global state record. A
 * submission finds the views that see the instance, evaluates its pose and passes it to the draw
 * step, which either queues it in the sorted list or builds the bone palette, updates the lighting
 * and draws. A queued draw comes back later through DrawFromList and repeats the draw step from
 * its stored arguments. The shadow path tests no views and evaluates no pose. In both paths the
 * world matrix and the current hierarchy must be set before the palette is built.
 */
#include "engine/model/Kovan_ModelSkinning.h"

#include <algorithm>
#include <cstring>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/model/Kovan_ModelLighting.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_SortedList.h"

namespace {

Kovan_Animation_SkinningState g_xState;
Kovan_Model_DrawStatistics g_xStatistics;
// Read only by Kovan_Animation_SubmitInstance, so draws that come in by the other entry points
// ignore it.
bool g_bForceVisible = false;
// The variants a draw hands the renderer; longer chains draw their first ones only.
constexpr int32_t kMaxLevels = 8;

// W: rows 0-2 the columns of the orientation, row 3 the position.
Kovan_Animation_Matrix44 WorldMatrix(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // Stored for row vectors, so the translation sits in the bottom row, and a product applies its
  // left matrix first.
  Kovan_Animation_Matrix44 w;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) w.m[r][c] = orientation.m[c][r];
    w.m[r][3] = 0.0f;
  }
  w.m[3][0] = position.x;
  w.m[3][1] = position.y;
  w.m[3][2] = position.z;
  w.m[3][3] = 1.0f;
  return w;
}

// The full inverse by cofactors: the shadow draw's world matrix may carry a scale.
Kovan_Animation_Matrix44 FullInverse(const Kovan_Animation_Matrix44& a) {
  const float(&m)[4][4] = a.m;
  float c[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) {
      float minor[3][3];
      // The indices mi and mj advance only past kept rows and columns. For r = 1 and col = 2 the
      // minor takes rows 0, 2, 3 and columns 0, 1, 3.
      for (int i = 0, mi = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0, mj = 0; j < 4; ++j) {
          if (j == col) continue;
          minor[mi][mj++] = m[i][j];
        }
        ++mi;
      }
      const float det3 = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                         minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                         minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
      c[r][col] = ((r + col) % 2 == 0 ? 1.0f : -1.0f) * det3;
    }
  }
  // Expands along row 0, reusing the cofactors already found.
  const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2] + m[0][3] * c[0][3];
  Kovan_Animation_Matrix44 out;
  // A matrix with no inverse, such as one scaled to zero along an axis, gives the
  // default-constructed matrix instead of a division by zero.
  if (det == 0.0f) return out;
  for (int r = 0; r < 4; ++r) {
    // The cofactors are read transposed, as the inverse requires. For a uniform scale of 2 the
    // determinant is 8 and the first cofactor is 4, which gives 0.5.
    for (int col = 0; col < 4; ++col) out.m[r][col] = c[col][r] / det;
  }
  return out;
}

// Must run after each change to m_xWorld, or the stored inverse no longer matches it.
void InvertWorld() {
  g_xState.m_xInverseWorld =
      g_xState.m_bFullInverse ? FullInverse(g_xState.m_xWorld) : g_xState.m_xWorld.RigidInverse();
}

// The inverse flag is stored before InvertWorld reads it. The position and orientation are kept as
// given, while m_xWorld later takes in bone 0 when the palette is built from a pose that is not in
// world space.
void SetWorld(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, bool fullInverse) {
  g_xState.m_xWorld = WorldMatrix(position, orientation);
  g_xState.m_bFullInverse = fullInverse;
  InvertWorld();
  g_xState.m_xPosition = position;
  g_xState.m_xOrientation = orientation;
}

// The hierarchy depends on the slot but the pose is the root's, so all slots of an instance are
// skinned by one pose. Only pointers are kept, so the instance must outlive their use.
void MakeCurrent(Kovan_Animation_HierarchyInstance& instance, int32_t slot) {
  g_xState.m_pxHierarchy = instance.GetHierarchy(slot);
  g_xState.m_iSlot = slot;
  g_xState.m_pxPose = &instance.Root().Pose();
}

// Tests against the viewport selected at the time. A view whose id equals the owner never sees the
// instance. With the sphere flag set, the strict flag means seen without a test; without the
// sphere flag it is only passed on to Kovan_Model_IsVisible.
bool ViewSees(Kovan_Animation_HierarchyInstance& instance, const Kovan_RenderCamera& camera, uint32_t owner,
              uint32_t flags) {
  if (!camera.m_bEnabled || owner == camera.m_uViewId) return false;
  if ((flags & kKovanDrawSphereTest) != 0) {
    if ((flags & kKovanDrawStrictVisibility) != 0) return true;
    const Kovan_Vector3& c = instance.GetSphereCentre();
    const float centre[3] = {c.x, c.y, c.z};
    return Kovan_RenderCamera_SphereInFrustum(centre, instance.GetVisibilityRadius());
  }
  return Kovan_Model_IsVisible(instance, (flags & kKovanDrawStrictVisibility) != 0);
}

// Bit v for every active view v that sees the instance.
uint32_t BuildViewMask(Kovan_Animation_HierarchyInstance& instance, uint32_t flags) {
  const uint32_t owner = instance.TopMost().m_uOwnerEntity;
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  uint32_t mask = 0;
  // Going from the last view down while shifting left puts view v at bit v. With three views of
  // which 2 and 0 see the instance, the mask grows 1, 2, 5.
  for (int32_t view = Kovan_RenderCamera_GetViewCount() - 1; view >= 0; --view) {
    mask <<= 1;
    Kovan_RenderCamera_SelectViewport(view);
    if (ViewSees(instance, *Kovan_RenderCamera_GetCurrent(), owner, flags)) mask |= 1u;
  }
  // The loop moved the global viewport selection, so the caller's choice is put back.
  Kovan_RenderCamera_SelectViewport(current);
  return mask;
}

// The parameter is a reference to the array, so sizeof gives the full 64 bytes and not the size of
// a pointer.
void CopyMatrix(float (&to)[4][4], const Kovan_Animation_Matrix44& from) {
  std::memcpy(to, from.m, sizeof(to));
}

// out = a x b, straight into the palette.
void MultiplyInto(const Kovan_Animation_Matrix44& a, const float (&b)[4][4], float (&out)[4][4]) {
  // Built aside first: `b` and `out` are rows of the same palette.
  float product[4][4];
  // With row vectors this applies `a` first and then `b`, so a bone's own transform comes before
  // its parent's.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      product[i][j] = a.m[i][0] * b[0][j] + a.m[i][1] * b[1][j] + a.m[i][2] * b[2][j] + a.m[i][3] * b[3][j];
    }
  }
  std::memcpy(out, product, sizeof(product));
}

// Copies the raw floats into a matrix so its methods can be used. The bone is not checked here;
// callers must keep it inside the palette.
Kovan_Animation_Matrix44 PaletteEntry(int32_t bone) {
  Kovan_Animation_Matrix44 out;
  std::memcpy(out.m, g_xState.m_aafPalette[bone], sizeof(out.m));
  return out;
}

// The current hierarchy's variant chain as the renderer's levels, on the caller's stack.
const Kovan_PC_SkinLevel* BuildLevels(Kovan_PC_SkinLevel (&levels)[kMaxLevels]) {
  // Reads the palette count, so the palette must be built first. The caller's array has to stay
  // alive as long as the returned chain is used.
  const Kovan_Animation_Hierarchy* h = g_xState.m_pxHierarchy;
  int32_t count = 0;
  for (const Kovan_Animation_Hierarchy* v = h; v != nullptr && count < kMaxLevels; ++count) {
    levels[count] = {v->m_uNameHash, static_cast<uint32_t>(g_xState.m_iPaletteCount), nullptr, 0.0f};
    // At this point count is still the index of the level just written, so count + 1 asks for the
    // next variant. The chain ends on null or when the same variant is returned again.
    const Kovan_Animation_Hierarchy* next = h->GetVariant(count + 1);
    v = next != v ? next : nullptr;
  }
  for (int32_t i = 0; i + 1 < count; ++i) {
    levels[i].m_pxNext = &levels[i + 1];
    // A level's switch distance is stored on the variant after it, so level 0 reads it from
    // variant 1. The last level keeps a null link and 0.
    levels[i].m_fSwitchDistance = h->GetVariant(i + 1)->m_fSwitchDistance;
  }
  return count > 0 ? &levels[0] : nullptr;
}

// The world matrix is copied but the palette is passed by pointer into the global state, so the
// draw must be used before another palette is built.
void FillDraw(Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel* levels) {
  draw.m_pxLevel = levels;
  CopyMatrix(draw.m_afWorld, g_xState.m_xWorld);
  draw.m_pafPalette = g_xState.m_aafPalette;
  draw.m_uPaletteCount = static_cast<uint32_t>(g_xState.m_iPaletteCount);
}

void Draw(Kovan_Animation_HierarchyInstance& instance, uint32_t viewMask) {
  Kovan_PC_SkinLevel levels[kMaxLevels];
  Kovan_PC_AnimatedDraw draw;
  FillDraw(draw, BuildLevels(levels));
  const bool parts = g_xState.m_pxHierarchy->m_iPartRecordCount != 0;
  // Declared outside the branch because the draw keeps a pointer to it until the renderer is
  // called.
  uint8_t switches[32];
  if (parts) {
    // Parts are shown by the instance's mesh switches.
    for (int32_t n = 0; n < 32; ++n) switches[n] = instance.GetSwitch(n);
    draw.m_puPartVisible = switches;
    draw.m_uPartVisibleCount = 32;
  }
  ++(parts ? g_xStatistics.m_uDrawsWithParts : g_xStatistics.m_uDraws);
  Kovan_PC_DrawAnimated(draw, viewMask);
}

void ToFloats(const Kovan_Vector3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

const Kovan_Animation_SkinningState& Kovan_Animation_GetSkinningState() { return g_xState; }
Kovan_Model_DrawStatistics& Kovan_Model_GetDrawStatistics() { return g_xStatistics; }
void Kovan_Model_ResetDrawStatistics() { g_xStatistics = {}; }
void Kovan_Animation_SetForceVisible(bool on) { g_bForceVisible = on; }

// Does nothing without a hierarchy in slot 0. The bounding sphere is computed before the mask
// because the visibility test reads its centre and radius.
void Kovan_Animation_SubmitInstance(Kovan_Animation_HierarchyInstance& instance,
                                    const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                    uint32_t drawFlags) {
  const Kovan_Animation_Hierarchy* skeleton = instance.GetHierarchy(0);
  if (skeleton == nullptr) return;
  MakeCurrent(instance, 0);
  SetWorld(position, orientation, false);
  instance.ComputeBoundingSphere(position, orientation);
  // The two flags together make ViewSees answer true without a visibility test, though disabled
  // views and the owner's view still answer false.
  if (g_bForceVisible) drawFlags |= kKovanDrawStrictVisibility | kKovanDrawSphereTest;
  const uint32_t viewMask = BuildViewMask(instance, drawFlags);
  if ((drawFlags & kKovanDrawEvenUnseen) == 0 && viewMask == 0) {
    ++g_xStatistics.m_uCulled;
    return;
  }
  // The range includes its last index, so a skeleton of 60 bones evaluates 0 to 59.
  instance.EvaluatePose(0, skeleton->GetBoneCount() - 1);
  instance.UpdateBoneSphere(position, orientation);
  Kovan_Animation_Pose& pose = instance.Root().Pose();
  pose.SetFlag(kKovanPoseValid, true);
  // Set or cleared on each submission that gets this far, because BuildPalette reads it from the
  // pose, perhaps only when a queued draw is played back.
  pose.SetFlag(kKovanPoseWorldSpace, (drawFlags & kKovanDrawWorldPose) != 0);
  if ((drawFlags & kKovanDrawPrepareOnly) != 0) return;
  // Reached with an empty mask only when the flags force the pose: the pose is then up to date,
  // but nothing is drawn.
  if (viewMask == 0) {
    ++g_xStatistics.m_uCulled;
    return;
  }
  Kovan_Animation_DrawInstance(instance, position, orientation, viewMask, drawFlags,
                               instance.GetSphereCentre(), instance.GetVisibilityRadius(), true);
}

void Kovan_Animation_DrawInstance(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                                  const Kovan_Matrix33& orientation, uint32_t viewMask, uint32_t drawFlags,
                                  const Kovan_Vector3& sphereCentre, float radius, bool setCurrent) {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchObjects)) return;
  // Sets the world matrix afresh even right after a submission, since BuildPalette multiplies bone
  // 0 into it and playback finds another instance's matrix there.
  SetWorld(position, orientation, false);
  if (setCurrent) MakeCurrent(instance, 0);
  // Only the arguments and the instance's address are queued, and no palette is built yet. The
  // instance must therefore live until the list is drawn, and the pose it has then is the one
  // used.
  if (Kovan_Render_SortedList_IsCollecting()) {
    float at[3], point[3], turn[3][3];
    ToFloats(position, at);
    ToFloats(sphereCentre, point);
    std::memcpy(turn, orientation.m, sizeof(turn));
    Kovan_Render_SortedList_AddModelDraw(&instance, at, turn, viewMask, static_cast<int32_t>(drawFlags),
                                         point, radius);
    return;
  }
  if (!Kovan_Animation_BuildPalette()) return;
  Kovan_Model_UpdateLighting(instance, drawFlags);
  Draw(instance, viewMask);
}

// Needs a current hierarchy and a pose with bones, or it returns false and leaves the earlier
// palette in place. Call it once after each SetWorld: for a pose that is not in world space, a
// second call would fold bone 0 into the world matrix again.
bool Kovan_Animation_BuildPalette() {
  const Kovan_Animation_Hierarchy* h = g_xState.m_pxHierarchy;
  const Kovan_Animation_Pose* pose = g_xState.m_pxPose;
  if (h == nullptr || pose == nullptr || pose->GetBoneCount() == 0) return false;
  const int32_t count = std::min(h->GetBoneCount(), kKovanAnimationMaxBones);
  const bool world = (pose->GetFlags() & kKovanPoseWorldSpace) != 0;
  // A bone the pose does not have takes the transform of bone 0, which keeps the read in range
  // when the hierarchy has more bones than the pose.
  auto boneMatrix = [&](int32_t i) {
    return Kovan_Animation_Matrix44::FromTransform(pose->Bone(i < pose->GetBoneCount() ? i : 0));
  };
  if (world) {
    for (int32_t i = 0; i < count; ++i) CopyMatrix(g_xState.m_aafPalette[i], boneMatrix(i));
  } else {
    // Bone 0 applies first, then the placement. Without rotations, a bone 0 at (0, 1, 0) and a
    // world position of (10, 0, 0) give (10, 1, 0). Entry 0 then gets the default matrix, as its
    // transform now lives in the world matrix.
    g_xState.m_xWorld = boneMatrix(0).Multiply(g_xState.m_xWorld);
    // Recomputed in the form the draw chose: a rigid inverse of a scaled shadow matrix
    // would be wrong.
    InvertWorld();
    CopyMatrix(g_xState.m_aafPalette[0], Kovan_Animation_Matrix44{});
    for (int32_t i = 1; i < count; ++i) {
      // Only entries below i have been written in this pass; a higher one would still hold data
      // from an earlier palette.
      const int32_t parent = h->GetParent(i);
      // Parents precede their children; anything else hangs on the model's root.
      MultiplyInto(boneMatrix(i), g_xState.m_aafPalette[parent >= 0 && parent < i ? parent : 0],
                   g_xState.m_aafPalette[i]);
    }
  }
  g_xState.m_iPaletteCount = count;
  g_xState.m_bPaletteIsWorld = world;
  return true;
}

// Entries of a palette that is not in world space are multiplied by the world matrix first, which
// already includes bone 0.
bool Kovan_Animation_GetPalettePosition(Kovan_Vector3* out, int32_t bone) {
  if (out == nullptr || bone < 0 || bone >= g_xState.m_iPaletteCount) return false;
  const Kovan_Animation_Matrix44 entry = PaletteEntry(bone);
  *out = g_xState.m_bPaletteIsWorld ? entry.Translation() : entry.Multiply(g_xState.m_xWorld).Translation();
  return true;
}

// The entry holds the orientation's columns as its rows, so the transpose returns it to the
// Kovan_Matrix33 layout that WorldMatrix started from.
bool Kovan_Animation_GetPaletteRotation(Kovan_Matrix33* out, int32_t bone) {
  if (out == nullptr || bone < 0 || bone >= g_xState.m_iPaletteCount) return false;
  const Kovan_Animation_Matrix44 entry = PaletteEntry(bone);
  *out = (g_xState.m_bPaletteIsWorld ? entry : entry.Multiply(g_xState.m_xWorld)).Rotation().Transposed();
  return true;
}

void Kovan_Animation_DrawInstanceForShadow(Kovan_Animation_HierarchyInstance& instance,
                                           Kovan_ShadowCasterContext* caster, const Kovan_Vector3& position,
                                           const Kovan_Matrix33& orientation) {
  if (instance.GetHierarchy(0) == nullptr) return;
  SetWorld(position, orientation, true);
  // Slot 0 is made current to build the palette, which happens once before the loop. The slots
  // then share it, as they share the root's pose.
  MakeCurrent(instance, 0);
  if (!Kovan_Animation_BuildPalette()) return;
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  for (int32_t slot = 0; slot < kKovanHierarchySlots; ++slot) {
    if (instance.GetHierarchy(slot) == nullptr) continue;
    MakeCurrent(instance, slot);
    Kovan_PC_SkinLevel levels[kMaxLevels];
    Kovan_PC_AnimatedDraw draw;
    FillDraw(draw, BuildLevels(levels));
    // Counts each filled slot, whether or not a shadow function is installed.
    ++g_xStatistics.m_uShadowDraws;
    if (lighting.DrawSkinnedShadow != nullptr) {
      lighting.DrawSkinnedShadow(caster, draw, g_xState.m_pxHierarchy->m_iPartRecordCount != 0);
    }
  }
}

namespace {

// The list must have stopped collecting by now, or the draw would be queued again. The integer
// argument carries the draw flags and the float argument the sphere's radius; setCurrent is true
// because the state may belong to another instance.
void DrawFromList(const Kovan_Render_ModelDrawArgs& args, bool) {
  if (args.m_pxInstance == nullptr) return;
  Kovan_Matrix33 orientation;
  std::memcpy(orientation.m, args.m_afOrientation, sizeof(orientation.m));
  Kovan_Animation_DrawInstance(
      *args.m_pxInstance, {args.m_afPosition[0], args.m_afPosition[1], args.m_afPosition[2]}, orientation,
      args.m_uViewMask, static_cast<uint32_t>(args.m_iArgument),
      {args.m_afPoint[0], args.m_afPoint[1], args.m_afPoint[2]}, args.m_fArgument, true);
}

}  // namespace

void Kovan_Model_InstallSortedListFunctions() {
  Kovan_Render_SortedListModelFunctions functions;
  functions.drawKind = [](const Kovan_Animation_HierarchyInstance* instance) {
    const Kovan_Animation_Hierarchy* h = instance != nullptr ? instance->GetHierarchy(0) : nullptr;
    return h != nullptr && h->m_iPartRecordCount != 0 ? int32_t{kKovanSortKindModelB}
                                                      : int32_t{kKovanSortKindModelA};
  };
  functions.isOpaque = [](const Kovan_Animation_HierarchyInstance* instance) {
    return instance != nullptr && instance->GetAlpha() == 1.0f;
  };
  functions.draw = DrawFromList;
  Kovan_Render_SortedList_SetModelFunctions(functions);
}
