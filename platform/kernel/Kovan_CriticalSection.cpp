#include "platform/kernel/Kovan_CriticalSection.h"

#include <new>

Kovan_CriticalSection::Kovan_CriticalSection() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_xMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

Kovan_CriticalSection::~Kovan_CriticalSection() { pthread_mutex_destroy(&m_xMutex); }

void Kovan_CriticalSection_Enter(Kovan_CriticalSection* section) { pthread_mutex_lock(&section->m_xMutex); }

bool Kovan_CriticalSection_TryEnter(Kovan_CriticalSection* section) {
  return pthread_mutex_trylock(&section->m_xMutex) == 0;
}

int Kovan_CriticalSection_Leave(Kovan_CriticalSection* section) {
  pthread_mutex_unlock(&section->m_xMutex);
  return 0;
}

namespace {

// Built in place so that Delete can end its life before the process exits, and so that
// no static destructor runs after code that still takes it at exit.
alignas(Kovan_CriticalSection) unsigned char g_globalLockStorage[sizeof(Kovan_CriticalSection)];
Kovan_CriticalSection* g_globalLock = nullptr;

}  // namespace

void Kovan_Platform_GlobalLock_Init() {
  if (g_globalLock == nullptr) g_globalLock = new (g_globalLockStorage) Kovan_CriticalSection();
}

void Kovan_Platform_GlobalLock_Enter() {
  if (g_globalLock != nullptr) Kovan_CriticalSection_Enter(g_globalLock);
}

void Kovan_Platform_GlobalLock_Leave() {
  if (g_globalLock != nullptr) Kovan_CriticalSection_Leave(g_globalLock);
}

void Kovan_Platform_GlobalLock_Delete() {
  if (g_globalLock == nullptr) return;
  g_globalLock->~Kovan_CriticalSection();
  g_globalLock = nullptr;
}
