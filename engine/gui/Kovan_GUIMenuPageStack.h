#pragma once
// Which page each focused page was opened over. A page opened with the focus from another
// covers it: the covered page is not drawn under an ordinary page and takes no input, and
// when the covering page closes the focus goes back down to it. A page closing from the
// middle of a stack hands the pages over it down to the one it covered, so a page that
// replaced another (opened, then the other closed) still leads back to where both began.

#include <cstdint>
#include <utility>
#include <vector>

class Kovan_GUIMenu_PageStack {
 public:
  // `page` took the focus from `below`. Focus going back down to a page that `below`
  // already lies over records nothing, so the stack never loops.
  void Cover(uint32_t page, uint32_t below);
  // `page` closed or went: the pages over it now cover the one it covered, which is
  // answered (0 when it covered none).
  uint32_t Remove(uint32_t page);
  // The page `page` covers, 0 when none.
  uint32_t Below(uint32_t page) const;
  // Whether `page` lies somewhere under `over`.
  bool LiesUnder(uint32_t page, uint32_t over) const;
  void Clear() { m_axCovers.clear(); }
  // Every (page, the page it covers) pair.
  const std::vector<std::pair<uint32_t, uint32_t>>& Covers() const { return m_axCovers; }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> m_axCovers;
};
