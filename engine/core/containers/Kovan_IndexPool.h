#pragma once
// Kovan_IndexPool: hands out the small integer indices 0..capacity-1 of a fixed table
// (file slots, texture slots, sound instances, map ids) and takes them back. The index
// array is a permutation of 0..capacity-1: its first `taken` entries are in use, the
// next one to hand out is at position `taken`.
//
// Pools are made with new (std::nothrow), which takes their memory from the aligned
// heap and gives null when it is exhausted; delete destroys them through the virtual
// destructor.

#include <cstddef>
#include <cstdint>
#include <new>

class Kovan_IndexPool {
 public:
  // A pool holding every index 0..capacity-1, none taken. A negative capacity, or an
  // array that cannot be allocated, gives a pool of capacity 0.
  explicit Kovan_IndexPool(int32_t capacity);
  virtual ~Kovan_IndexPool();
  Kovan_IndexPool(const Kovan_IndexPool&) = delete;
  Kovan_IndexPool& operator=(const Kovan_IndexPool&) = delete;

  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;

  // The next free index; false with out = -1 when every index is taken.
  bool Take(int32_t* out);
  // Gives an index back. The plain pool does not check that the index was taken (one
  // released twice is handed out twice); -1 and indices outside 0..capacity-1 are
  // ignored, and so is any release while nothing is taken.
  virtual void Release(int32_t index);
  // Every index free again, in order 0..capacity-1.
  void Reset();

  int32_t Capacity() const { return m_iCapacity; }
  int32_t TakenCount() const { return m_iTaken; }

 protected:
  int32_t* m_piIndices = nullptr;
  int32_t m_iCapacity = 0;
  int32_t m_iTaken = 0;
};

// A pool whose Release gives back only indices that are in use, so no index is ever
// handed out twice.
class Kovan_StrictIndexPool : public Kovan_IndexPool {
 public:
  using Kovan_IndexPool::Kovan_IndexPool;

  // Finds the index among the taken ones; when present, the last taken index moves
  // into its place and the released index becomes the next one handed out. An index
  // that is not taken changes nothing.
  void Release(int32_t index) override;
};
