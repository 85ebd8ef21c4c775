#include "engine/core/containers/Kovan_NameIdMap.h"

#include "engine/core/Kovan_Memory.h"

#include <cstddef>
#include <new>

using Node = Kovan_NameIdMap::Node;

namespace {

int FoldCase(char c) {
  const int byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// Case-insensitive comparison of at most `limit` characters (ASCII letters folded,
// independent of the locale); the sign orders a against b.
int CompareNoCase(const char* a, const char* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    const int difference = FoldCase(a[i]) - FoldCase(b[i]);
    if (difference != 0 || a[i] == '\0') return difference;
  }
  return 0;
}

// Orders a stored name against a sought one. A stored name with a dot compares only up
// to and including its last dot, so the sought name's extension does not matter.
int CompareStoredName(const Kovan_String& stored, const char* sought) {
  const char* text = stored.TextOrEmpty();
  for (int32_t i = stored.Length() - 1; i >= 0; --i) {
    if (text[i] == '.') return CompareNoCase(text, sought, static_cast<size_t>(i) + 1);
  }
  return CompareNoCase(text, sought, SIZE_MAX);
}

void DestroyNode(Node* node) {
  node->~Node();
  Kovan_AlignedFree16(node);
}

}  // namespace

Kovan_NameIdMap::~Kovan_NameIdMap() {
  Kovan_TreeWalk_DestroyAll(m_pxRoot, DestroyNode);
  delete m_pxIdPool;
}

bool Kovan_NameIdMap::CreateIdPool(int32_t capacity) {
  if (m_pxRoot != nullptr || m_pxIdPool != nullptr) return false;
  m_pxIdPool = new (std::nothrow) Kovan_IndexPool(capacity);
  return m_pxIdPool != nullptr;
}

Node* Kovan_NameIdMap::CreateNode(const char* name) {
  void* block = Kovan_AlignedAlloc16(sizeof(Node));
  if (block == nullptr) return nullptr;
  Node* node = new (block) Node;
  node->m_xName.Init(name);
  if (node->m_xName.Text() == nullptr) {
    DestroyNode(node);
    return nullptr;
  }
  node->m_iId = m_iNextId++;
  if (m_pxIdPool != nullptr) m_pxIdPool->Take(&node->m_iId);
  return node;
}

bool Kovan_NameIdMap::FindOrAdd(const char* name, bool add, int32_t* outId) {
  if (name == nullptr) return false;
  Node** link = &m_pxRoot;
  while (*link != nullptr) {
    const int order = CompareStoredName((*link)->m_xName, name);
    if (order == 0) {
      *outId = (*link)->m_iId;
      return true;
    }
    link = order < 0 ? &(*link)->m_pxRight : &(*link)->m_pxLeft;
  }
  if (!add) return false;
  Node* node = CreateNode(name);
  if (node == nullptr) return false;
  *link = node;
  *outId = node->m_iId;
  return false;
}

void Kovan_NameIdMap::Clear() {
  Kovan_TreeWalk_DestroyAll(m_pxRoot, DestroyNode);
  m_pxRoot = nullptr;
  m_iNextId = 0;
  if (m_pxIdPool != nullptr) m_pxIdPool->Reset();
}
