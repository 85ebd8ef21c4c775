#pragma once
// The shape sweep: moves an oriented box along a motion through the static level and
// the bodies of the world, sliding along what it meets (or, as a single move, stopping
// 0.005 short of the first contact), and reports how far it got. It is a query: no
// body moves and nothing in the world changes. Main thread only, never while the world
// steps.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

// Shape kinds: the box's bounding sphere, a chain of spheres along its longest axis;
// any other value sweeps the box itself.
inline constexpr int32_t kKovanSweepShapeSphere = 1;
inline constexpr int32_t kKovanSweepShapeSphereChain = 2;
inline constexpr int32_t kKovanSweepShapeBox = 0;

// Option bits.
namespace Kovan_Physics_SweepOption {
constexpr uint16_t kSingleMove = 1u << 0;
constexpr uint16_t kStaticBodies = 1u << 1;
constexpr uint16_t kKinematicBodies = 1u << 2;
constexpr uint16_t kCharacterBodies = 1u << 3;
constexpr uint16_t kEnvironment = 1u << 4;
constexpr uint16_t kDynamicBodies = 1u << 5;
}  // namespace Kovan_Physics_SweepOption

// The six option flags of Init, in the order of bits 0 to 5.
struct Kovan_Physics_SweepOptions {
  bool singleMove = false;
  bool staticBodies = false;
  bool kinematicBodies = false;
  bool characterBodies = false;
  bool environment = false;
  bool dynamicBodies = false;
};

struct alignas(16) Kovan_Physics_SweepRequest {
  // Fills every field; the ignored body becomes -1.
  void Init(const Kovan_Vector4& start, const Kovan_Vector4& motion, const Kovan_OrientedBox& shape,
            int32_t shapeKind, uint16_t excludeFaceFlags, const Kovan_Physics_SweepOptions& options,
            uint32_t category, uint32_t mask);

  void SetStart(const Kovan_Vector4& start) { m_xStart = start; }
  const Kovan_Vector4& GetStart() const { return m_xStart; }
  void SetMotion(const Kovan_Vector4& motion) { m_xMotion = motion; }
  const Kovan_Vector4& GetMotion() const { return m_xMotion; }
  void SetShape(const Kovan_OrientedBox& shape) { m_xShape = shape; }
  const Kovan_OrientedBox& GetShape() const { return m_xShape; }
  void SetIgnoredBody(int32_t body) { m_iIgnoredBody = body; }
  int32_t GetIgnoredBody() const { return m_iIgnoredBody; }
  void SetExcludeFaceFlags(uint16_t flags) { m_uExcludeFaceFlags = flags; }
  uint16_t GetExcludeFaceFlags() const { return m_uExcludeFaceFlags; }
  void SetCollisionCategory(uint32_t category) { m_uCategory = category; }
  uint32_t GetCollisionCategory() const { return m_uCategory; }
  void SetCollisionMask(uint32_t mask) { m_uMask = mask; }
  uint32_t GetCollisionMask() const { return m_uMask; }

  // Each option setter stores the lowest bit of its argument and keeps the other bits.
  void SetSingleMove(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kSingleMove, flag); }
  void SetTestStatics(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kStaticBodies, flag); }
  void SetTestKinematics(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kKinematicBodies, flag); }
  void SetTestCharacters(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kCharacterBodies, flag); }
  void SetTestEnvironment(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kEnvironment, flag); }
  void SetTestDynamics(uint32_t flag) { SetOption(Kovan_Physics_SweepOption::kDynamicBodies, flag); }
  bool GetSingleMove() const { return Has(Kovan_Physics_SweepOption::kSingleMove); }
  bool GetTestStatics() const { return Has(Kovan_Physics_SweepOption::kStaticBodies); }
  bool GetTestKinematics() const { return Has(Kovan_Physics_SweepOption::kKinematicBodies); }
  bool GetTestCharacters() const { return Has(Kovan_Physics_SweepOption::kCharacterBodies); }
  bool GetTestEnvironment() const { return Has(Kovan_Physics_SweepOption::kEnvironment); }
  bool GetTestDynamics() const { return Has(Kovan_Physics_SweepOption::kDynamicBodies); }
  bool Has(uint16_t option) const { return (m_uOptions & option) != 0; }

  Kovan_Vector4 m_xStart;
  Kovan_Vector4 m_xMotion;
  // Half extents, centre offset from the start and the three axis rows.
  Kovan_OrientedBox m_xShape;
  int32_t m_iShapeKind = kKovanSweepShapeBox;
  int32_t m_iIgnoredBody = -1;
  uint16_t m_uExcludeFaceFlags = 0;
  uint16_t m_uOptions = 0;
  uint32_t m_uCategory = 0;
  uint32_t m_uMask = 0;

 private:
  void SetOption(uint16_t option, uint32_t flag) {
    m_uOptions = static_cast<uint16_t>((flag & 1) != 0 ? (m_uOptions | option) : (m_uOptions & ~option));
  }
};

struct alignas(16) Kovan_Physics_SweepResult {
  // Runs the sweep, overwriting this result, and returns it.
  const Kovan_Physics_SweepResult& Perform(const Kovan_Physics_SweepRequest& request);

  Kovan_Vector4 m_xMoved;     // the displacement performed, every straight piece summed
  Kovan_Vector4 m_xPosition;  // start + moved
  Kovan_Vector4 m_xNormal;    // of the last contact that limited a piece; zero when none
};
