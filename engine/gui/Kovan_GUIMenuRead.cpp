#include "engine/gui/Kovan_GUIMenuRead.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

bool Kovan_GUIMenu_ReadContext::Fail(const char* what) {
  if (!m_bFailed) {
    m_bFailed = true;
    m_sWhat = what;
    m_iOffset = m_xStream.GetByteCount();
  }
  return false;
}

bool Kovan_GUIMenu_ReadContext::Check(const char* what) {
  if (m_bFailed) return false;
  if (m_xStream.IsInError()) return Fail(what);
  return true;
}

bool Kovan_GUIMenu_ReadContext::Holds(uint64_t count, int64_t bytes, const char* what) {
  if (!Check(what)) return false;
  const bool fits = m_iFileIndex >= 0 ? Kovan_Resource_ChunkHolds(m_iFileIndex, count, bytes)
                                      : count <= kLooseLimit;
  return fits || Fail(what);
}
