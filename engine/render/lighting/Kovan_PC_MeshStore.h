#pragma once
// The device meshes of one kind of model, keyed by a 32-bit id (a shape id, a hierarchy's
// name hash); entries never move while they exist. While a walk over the store runs, new
// entries are refused and clearing does nothing, so nothing a walk's visitor reaches can
// change the store under it.
//
// Main thread only.

#include <cstdint>
#include <map>

#include "engine/render/Kovan_PC_Release.h"

template <typename Mesh>
class Kovan_PC_MeshStore {
 public:
  // A new entry for the loader to fill, or null when the key has one or a walk is running.
  Mesh* Add(uint32_t key) {
    if (m_iWalks > 0) return nullptr;
    auto [entry, added] = m_xEntries.try_emplace(key);
    return added ? &entry->second : nullptr;
  }
  const Mesh* Find(uint32_t key) const {
    auto entry = m_xEntries.find(key);
    return entry != m_xEntries.end() ? &entry->second : nullptr;
  }
  int32_t Count() const { return static_cast<int32_t>(m_xEntries.size()); }

  // Calls visit(mesh) for every entry in key order.
  template <typename Visit>
  void ForEach(Visit visit) {
    const Walk walk(m_iWalks);
    for (auto& [key, mesh] : m_xEntries) visit(mesh);
  }

  // Releases every entry's buffers and forgets the entries; nothing while a walk runs.
  void Clear() {
    if (m_iWalks > 0) return;
    ForEach([](Mesh& mesh) {
      Kovan_PC_Release(mesh.m_pxVertices);
      Kovan_PC_Release(mesh.m_pxIndices);
    });
    m_xEntries.clear();
  }

 private:
  class Walk {
   public:
    explicit Walk(int32_t& walks) : m_riWalks(walks) { ++m_riWalks; }
    ~Walk() { --m_riWalks; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    int32_t& m_riWalks;
  };

  std::map<uint32_t, Mesh> m_xEntries;
  int32_t m_iWalks = 0;
};
