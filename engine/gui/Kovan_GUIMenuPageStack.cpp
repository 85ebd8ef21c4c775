/*
 * Stores the stack as (page, page below) pairs with one pair per covering page, so following Below
 * walks down a single chain.
 */
#include "engine/gui/Kovan_GUIMenuPageStack.h"

#include <algorithm>

void Kovan_GUIMenu_PageStack::Cover(uint32_t page, uint32_t below) {
  if (page == 0 || below == 0 || page == below || LiesUnder(page, below)) return;
  // The old pair goes first to keep one per page; the test above has already refused a pair that
  // would close a loop.
  std::erase_if(m_axCovers, [page](const auto& cover) { return cover.first == page; });
  m_axCovers.emplace_back(page, below);
}

uint32_t Kovan_GUIMenu_PageStack::Remove(uint32_t page) {
  const uint32_t below = Below(page);
  std::erase_if(m_axCovers, [page](const auto& cover) { return cover.first == page; });
  // With 3 over 2 and 2 over 1, removing 2 leaves 3 over 1. If 2 covered nothing, 3's pair becomes
  // 0 and is erased.
  for (auto& cover : m_axCovers)
    if (cover.second == page) cover.second = below;
  std::erase_if(m_axCovers, [](const auto& cover) { return cover.second == 0 || cover.first == cover.second; });
  return below;
}

uint32_t Kovan_GUIMenu_PageStack::Below(uint32_t page) const {
  const auto found =
      std::find_if(m_axCovers.begin(), m_axCovers.end(), [page](const auto& cover) { return cover.first == page; });
  return found != m_axCovers.end() ? found->second : 0;
}

bool Kovan_GUIMenu_PageStack::LiesUnder(uint32_t page, uint32_t over) const {
  // A chain is at most as long as the list; the bound keeps a damaged list from looping.
  uint32_t current = Below(over);
  for (size_t step = 0; current != 0 && step <= m_axCovers.size(); ++step) {
    if (current == page) return true;
    current = Below(current);
  }
  return false;
}
