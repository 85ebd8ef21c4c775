#pragma once
// The game's own full-screen effect element: it draws nothing, it limits what the
// elements after it draw to where the stencil buffer holds its reference. A mask of 0
// lifts the limit. The state stays until another stencil element or other code changes
// it, so one element covers the rest of its definition and the effects drawn after.

#include <cstdint>

#include "engine/render/fsfx/Kovan_Fsfx_Element.h"

class BH_Fsfx_Element_StencilMask : public Kovan_Fsfx_Element {
 public:
  static constexpr int32_t kType = kKovanFsfxGameTypeStencilMask;
  static constexpr int32_t kVersion = 2;

  Kovan_Fsfx_Element* Clone() const override { return new BH_Fsfx_Element_StencilMask(*this); }
  int32_t GetType() const override { return kType; }
  int32_t GetVersion() const override { return kVersion; }
  // The 2D quads queued so far land first, under the state they were queued for.
  void Render(float weight) override;

  uint32_t m_uReadMask = 0;
  uint32_t m_uReference = 0;

 protected:
  // Version 1 holds one bool (mask 1 or 0, reference 0); version 2 the mask and the
  // reference, each kept to the three stencil bits the game uses.
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

// The full-screen effect library's creator for the game's element types.
Kovan_Fsfx_Element* BH_Fx_CreateFsfxElement(int32_t typeId);
