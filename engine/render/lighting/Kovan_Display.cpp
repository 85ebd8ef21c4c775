/*
 * Gives the rectangle that covers all display heads, or the back buffer from (0, 0) when there is
 * at most one.
 */
#include "engine/render/lighting/Kovan_Display.h"

#include <algorithm>

Kovan_PC_HeadRect Kovan_Display_GetTotalRect() {
  const uint32_t heads = Kovan_PC_GetHeadCount();
  if (heads <= 1) {
    return {0.0f, 0.0f, static_cast<float>(Kovan_PC_GetBackBufferWidth()),
            static_cast<float>(Kovan_PC_GetBackBufferHeight())};
  }
  // Starts from head 0 rather than from zeros, which would pull the origin into the union.
  Kovan_PC_HeadRect total = Kovan_PC_GetHeadRect(0);
  for (uint32_t head = 1; head < heads; ++head) {
    const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(static_cast<int32_t>(head));
    total = {std::min(total.left, rect.left), std::min(total.top, rect.top), std::max(total.right, rect.right),
             std::max(total.bottom, rect.bottom)};
  }
  return total;
}
