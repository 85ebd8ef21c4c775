/*
 * Codes bytes in stages: symbols are sorted by frequency, a tree yields the number of codes per
 * length, the counts are repaired to fit the length cap, and codes are dealt out by rank. The
 * tree's shape is then dropped, because canonical codes follow from the counts and the rank order
 * alone. Kovan_HuffmanWriter_Encode reads the data twice, once to count and once to pack, and
 * stores the header last, when the packed size is known. Kovan_Huffman_CompressBlock adds the
 * magic and moves the result into an aligned block for the caller.
 */
#include "tools/container/Kovan_HuffmanWriter.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Kovan_Memory.h"

namespace {

constexpr int32_t kMaxLength = kKovanHuffmanMaxCodeLength;
// Measured in 11-bit codes: a code of length L takes 2^(11 - L) units, so a 1-bit code takes 1024
// and an 11-bit code 1.
constexpr int32_t kCodeSpace = static_cast<int32_t>(kKovanHuffmanTableSize);

struct SymbolFrequency {
  int32_t m_iSymbol;
  uint32_t m_uFrequency;
};

struct TreeNode {
  uint64_t m_uWeight;
  int32_t m_iLeft;  // -1 for a leaf
  int32_t m_iRight;
};

// Symbols by ascending frequency; equal frequencies may end in any order.
std::vector<SymbolFrequency> SortByFrequency(const uint8_t* data, uint32_t length) {
  // Unused symbols stay in the list with frequency 0, the end symbol among them since no byte
  // indexes entry 256. The list therefore has 257 entries even for empty input.
  std::vector<SymbolFrequency> sorted(kKovanHuffmanSymbolCount);
  for (int32_t symbol = 0; symbol < kKovanHuffmanSymbolCount; ++symbol) {
    sorted[symbol] = SymbolFrequency{symbol, 0};
  }
  for (uint32_t i = 0; i < length; ++i) {
    ++sorted[data[i]].m_uFrequency;
  }
  std::sort(sorted.begin(), sorted.end(), [](const SymbolFrequency& a, const SymbolFrequency& b) {
    return a.m_uFrequency < b.m_uFrequency;
  });
  return sorted;
}

// Leaves per depth of a Huffman tree over the sorted list, depths above 11 counted as 11.
// The two lightest queued nodes join into a parent queued after every node of equal or
// lower weight.
void CountDepths(const std::vector<SymbolFrequency>& sorted, int32_t* counts) {
  std::vector<TreeNode> nodes;
  // Holds indices into `nodes`, sorted by weight from `front` on; joined nodes are passed over by
  // moving `front`, not erased.
  std::vector<int32_t> queue;
  for (const SymbolFrequency& entry : sorted) {
    queue.push_back(static_cast<int32_t>(nodes.size()));
    nodes.push_back(TreeNode{entry.m_uFrequency, -1, -1});
  }
  size_t front = 0;
  while (queue.size() - front > 1) {
    const int32_t left = queue[front];
    const int32_t right = queue[front + 1];
    front += 2;
    const uint64_t weight = nodes[left].m_uWeight + nodes[right].m_uWeight;
    const int32_t parent = static_cast<int32_t>(nodes.size());
    nodes.push_back(TreeNode{weight, left, right});
    // The binary search needs the queue in ascending weight, which the sorted input starts and
    // this insertion keeps.
    const auto place =
        std::upper_bound(queue.begin() + front, queue.end(), weight,
                         [&nodes](uint64_t w, int32_t node) { return w < nodes[node].m_uWeight; });
    queue.insert(place, parent);
  }
  std::vector<std::pair<int32_t, int32_t>> pending{{queue[front], 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (nodes[node].m_iLeft < 0) {
      // Folding deep leaves into length 11 can make the counts claim more code space than there
      // is, which RepairCounts puts right.
      ++counts[std::clamp(depth, 1, kMaxLength)];
    } else {
      pending.push_back({nodes[node].m_iLeft, depth + 1});
      pending.push_back({nodes[node].m_iRight, depth + 1});
    }
  }
}

int32_t CodeSpaceUsed(const int32_t* counts) {
  int32_t sum = 0;
  for (int32_t length = 1; length <= kMaxLength; ++length) {
    sum += counts[length] << (kMaxLength - length);
  }
  return sum;
}

// Lengthens codes to 11 bits until the counts fit the code space, then shortens codes
// while that gains space without overfilling it, so the counts fill it exactly.
void RepairCounts(int32_t* counts) {
  int32_t sum = CodeSpaceUsed(counts);
  for (int32_t length = kMaxLength - 1; length >= 1 && sum > kCodeSpace; --length) {
    // Units freed by moving one code from this length to 11 bits: 1 from length 10, 3 from length
    // 9. With an excess of 3 and two 10-bit codes, both move and leave 1; one 9-bit code then
    // moves and overshoots, leaving 2 units spare for the loop below.
    const int32_t gain = (1 << (kMaxLength - length)) - 1;
    const int32_t move = std::min(counts[length], (sum - kCodeSpace + gain - 1) / gain);
    counts[length] -= move;
    counts[kMaxLength] += move;
    sum -= move * gain;
  }
  int32_t spare = kCodeSpace - sum;
  bool moved = true;
  while (spare > 0 && moved) {
    moved = false;
    for (int32_t target = 1; target < kMaxLength && spare > 0; ++target) {
      for (int32_t length = target + 1; length <= kMaxLength; ++length) {
        const int32_t gain = (1 << (kMaxLength - target)) - (1 << (kMaxLength - length));
        // The cost of shortening to `target` grows with the starting length, so no longer length
        // can fit either. With 2 units spare, two codes going from 11 to 10 bits cost 1 each and
        // use them up.
        if (gain > spare) {
          break;
        }
        const int32_t move = std::min(counts[length], spare / gain);
        counts[length] -= move;
        counts[target] += move;
        spare -= move * gain;
        moved = moved || move > 0;
      }
    }
  }
}

// Canonical codes are read from their top bit, while the stream fills from bit 0, so each code is
// mirrored: 011 of width 3 becomes 110.
uint32_t ReverseBits(uint32_t value, int32_t width) {
  uint32_t reversed = 0;
  for (int32_t bit = 0; bit < width; ++bit) {
    reversed |= ((value >> bit) & 1u) << (width - 1 - bit);
  }
  return reversed;
}

// Canonical codes by increasing length, the most frequent symbol (the sorted list's
// last entry) first; the least frequent receives the last code, the reader's end mark.
void AssignCodes(const std::vector<SymbolFrequency>& sorted, Kovan_HuffmanCode* code) {
  const int32_t* counts = code->m_xHeader.m_aiCodeCount;
  int32_t rank = kKovanHuffmanSymbolCount - 1;
  uint32_t value = 0;
  // For counts of 1, 1 and 2 at lengths 1 to 3 the codes are 0, 10, 110 and 111, stored mirrored
  // as 0, 1, 3 and 7. The shift after each length keeps a shorter code from being the start of a
  // longer one.
  for (int32_t length = 1; length <= kMaxLength; ++length) {
    for (int32_t i = 0; i < counts[length] && rank >= 0; ++i, --rank) {
      const int32_t symbol = sorted[rank].m_iSymbol;
      code->m_auLength[symbol] = static_cast<uint8_t>(length);
      code->m_auStreamBits[symbol] = ReverseBits(value++, length);
    }
    value <<= 1;
  }
}

// Packs the codes from bit 0 of 32-bit little-endian words; a last partial word is
// written whole.
class BitPacker {
 public:
  explicit BitPacker(std::vector<uint8_t>* out) : m_pOut(out) {}
  // `bits` must have nothing set above `count`, or it would spoil the next code. Fewer than 32
  // bits are pending between calls, so an 11-bit code fits the 64-bit buffer: 30 pending plus 5
  // writes one word and leaves 3.
  void Put(uint32_t bits, int32_t count) {
    m_uBits |= static_cast<uint64_t>(bits) << m_iCount;
    m_iCount += count;
    if (m_iCount >= 32) {
      PutWord(static_cast<uint32_t>(m_uBits));
      m_uBits >>= 32;
      m_iCount -= 32;
    }
  }
  // Must be called after the last Put, as nothing else writes the pending bits; the unused high
  // bits of the word are zero.
  void Flush() {
    if (m_iCount > 0) {
      PutWord(static_cast<uint32_t>(m_uBits));
      m_uBits = 0;
      m_iCount = 0;
    }
  }

 private:
  void PutWord(uint32_t word) {
    uint8_t bytes[4];
    Kovan_Container_WriteU32(bytes, word);
    m_pOut->insert(m_pOut->end(), bytes, bytes + 4);
  }
  std::vector<uint8_t>* m_pOut;
  uint64_t m_uBits = 0;
  int32_t m_iCount = 0;
};

}  // namespace

void Kovan_HuffmanWriter_BuildCode(const uint8_t* data, uint32_t length, Kovan_HuffmanCode* code) {
  // CountDepths adds to the counts in place, so they have to start at zero.
  memset(code, 0, sizeof(*code));
  const std::vector<SymbolFrequency> sorted = SortByFrequency(data, length);
  int32_t* counts = code->m_xHeader.m_aiCodeCount;
  CountDepths(sorted, counts);
  RepairCounts(counts);
  AssignCodes(sorted, code);
  for (uint32_t i = 0; i < kKovanHuffmanSymbolListSize; ++i) {
    code->m_xHeader.m_auSymbols[i] = static_cast<uint8_t>(sorted[i + 1].m_iSymbol);
  }
}

std::vector<uint8_t> Kovan_HuffmanWriter_Encode(const uint8_t* data, uint32_t length) {
  Kovan_HuffmanCode code;
  Kovan_HuffmanWriter_BuildCode(data, length, &code);
  // Reserves the header's place, so the packer appends the words behind it.
  std::vector<uint8_t> out(kKovanHuffmanHeaderSize);
  BitPacker packer(&out);
  for (uint32_t i = 0; i < length; ++i) {
    packer.Put(code.m_auStreamBits[data[i]], code.m_auLength[data[i]]);
  }
  // Empty input gets no end code, which leaves the compressed size at 0.
  if (length > 0) {
    packer.Put(code.m_auStreamBits[kKovanHuffmanEndSymbol], code.m_auLength[kKovanHuffmanEndSymbol]);
  }
  packer.Flush();
  // Taken after Flush so that the last partial word is counted.
  code.m_xHeader.m_uCompressedSize = static_cast<uint32_t>(out.size() - kKovanHuffmanHeaderSize);
  code.m_xHeader.m_uUncompressedSize = length;
  Kovan_HuffmanHeader_Store(code.m_xHeader, out.data());
  return out;
}

bool Kovan_Huffman_CompressBlock(const uint8_t* data, uint32_t length, uint8_t** outBlock,
                                 uint32_t* outSize) {
  const std::vector<uint8_t> encoded = Kovan_HuffmanWriter_Encode(data, length);
  const size_t size = kKovanContainerMagicSize + encoded.size();
  uint8_t* block = static_cast<uint8_t*>(Kovan_AlignedAlloc16(size));
  if (block == nullptr) {
    *outBlock = nullptr;
    *outSize = 0;
    return false;
  }
  memcpy(block, kKovanContainerMagicHuffman, kKovanContainerMagicSize);
  memcpy(block + kKovanContainerMagicSize, encoded.data(), encoded.size());
  *outBlock = block;
  *outSize = static_cast<uint32_t>(size);
  return true;
}
