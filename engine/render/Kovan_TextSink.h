#pragma once
// Where the resource statistics of the texture, tile and material tables go: a writer of
// length-counted text and its context.

#include <cstdint>

struct Kovan_TextSink {
  void* m_pContext = nullptr;
  void (*m_pfnWrite)(void* context, int32_t length, const char* text) = nullptr;

  void Write(int32_t length, const char* text) const {
    if (m_pfnWrite != nullptr) m_pfnWrite(m_pContext, length, text);
  }
};
