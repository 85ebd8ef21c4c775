#pragma once
// Objects drawn in the sky (a distant moon, mountains on the horizon): the sky pass draws
// every registered object after the sky box, at the far end of the depth range so the
// world always covers them, twice (a first and a second pass, so that a model can lay
// a glow behind its body), each time with the sky's object tint. An object registers
// itself when it is made and leaves when it goes; the level's reset empties the registry.
// Drawn in the order of their ids, so frames do not depend on registration order.
// Main thread only.

#include <cstdint>

class Kovan_SkyObject {
 public:
  virtual ~Kovan_SkyObject() = default;
  // `tint`: red, green, blue in 0..255.
  virtual void DrawInSky(const float (&tint)[3], bool secondPass) = 0;
};

// False when the id is registered already (the first object stays) or the object is null.
bool Kovan_SkyObjects_Add(uint32_t id, Kovan_SkyObject* object);
void Kovan_SkyObjects_Remove(uint32_t id);
void Kovan_SkyObjects_Clear();
int32_t Kovan_SkyObjects_Count();
// Both passes of every object with the sky's object tint.
void Kovan_SkyObjects_DrawAll();
