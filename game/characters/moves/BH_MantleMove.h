#pragma once
// BH_Move_Human_Mantle: the vault over an edge the mantle control found. Its start
// message carries where the vault ends, the facing there and the two animations; the
// move blends the character to that place in a quarter of a second (taking the facing
// only when the message says so) while the animation plays, holding the body kinematic
// meanwhile so the obstacle it vaults does not stop it.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveMantle = 0x09b171ef;
// The start message: the move message, the target and the two animations.
inline constexpr uint32_t kBHMantleMessageBytes = 44;
// The move message's word bit that makes the vault take the target orientation.
inline constexpr uint16_t kBHMoveUseOrientation = 0x1000;
inline constexpr float kBHMantleBlendSeconds = 0.25f;

// What a mantle start message says, read from its 44 bytes.
struct BH_MantleStart {
  uint16_t m_uFlags = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation = Kovan_Quaternion::Identity();
  uint32_t m_uPrimary = 0;
  uint32_t m_uAlternative = 0;

  bool UsesOrientation() const { return (m_uFlags & kBHMoveUseOrientation) != 0; }
};

// False unless the payload is exactly 44 bytes of finite numbers (a given orientation of
// unit length); a remote machine's message is read only through this.
bool BH_MantleStart_Read(const uint8_t* payload, uint32_t size, BH_MantleStart* out);
// The 44 bytes of a start: move id, flags, target, orientation and the two animations.
void BH_MantleStart_Write(const BH_MantleStart& start, uint8_t* payload);

class BH_Move_Human_Mantle : public BH_Move_Human {
 public:
  explicit BH_Move_Human_Mantle(BH_MotionController* controller);

  const char* GetName() const override { return "BH_Move_Human_Mantle"; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void Finish() override;

  const Kovan_Vector3& GetTargetPosition() const { return m_xTargetPosition; }

 private:
  void PlaceBodyAtController() const;

  Kovan_MoveOrientationBlend m_xOrientation;
  Kovan_MovePositionBlend m_xPosition;
  Kovan_Vector3 m_xTargetPosition;
};
