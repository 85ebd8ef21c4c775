#pragma once
// BH_JumpControl: a client character's jump companion. The character holds at most one,
// ticks it every frame and asks it to jump when a mantle is requested; the game's only
// companion is the human's mantle control (BH_MantleControl), so the base makes no jump
// of its own. The character deletes it when it stops being player-controlled and when it
// goes away.

class BH_CharacterClient;

class BH_JumpControl {
 public:
  explicit BH_JumpControl(BH_CharacterClient& character) : m_pxCharacter(&character) {}
  virtual ~BH_JumpControl() = default;
  BH_JumpControl(const BH_JumpControl&) = delete;
  BH_JumpControl& operator=(const BH_JumpControl&) = delete;

  // Once a frame, after the character's own update.
  virtual void Tick() {}
  // A jump asked for with the strength (above 0 to act); true when one was started.
  virtual bool TryJump(float strength) = 0;

  BH_CharacterClient& GetCharacter() const { return *m_pxCharacter; }

 private:
  BH_CharacterClient* m_pxCharacter;
};
