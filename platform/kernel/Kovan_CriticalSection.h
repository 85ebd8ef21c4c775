#pragma once
// The recursive critical section under every engine lock, and the one process-wide lock.
// A thread that holds a critical section may enter it again; it must leave it as many
// times as it entered.

#include <pthread.h>

class Kovan_CriticalSection {
 public:
  Kovan_CriticalSection();
  ~Kovan_CriticalSection();
  Kovan_CriticalSection(const Kovan_CriticalSection&) = delete;
  Kovan_CriticalSection& operator=(const Kovan_CriticalSection&) = delete;

 private:
  friend void Kovan_CriticalSection_Enter(Kovan_CriticalSection* section);
  friend bool Kovan_CriticalSection_TryEnter(Kovan_CriticalSection* section);
  friend int Kovan_CriticalSection_Leave(Kovan_CriticalSection* section);

  pthread_mutex_t m_xMutex;
};

void Kovan_CriticalSection_Enter(Kovan_CriticalSection* section);
// Enters without blocking; false when another thread holds the section.
bool Kovan_CriticalSection_TryEnter(Kovan_CriticalSection* section);
// Always returns 0.
int Kovan_CriticalSection_Leave(Kovan_CriticalSection* section);

// The process-wide lock. Init creates it once (later calls do nothing); Enter and Leave
// before Init or after Delete do nothing.
void Kovan_Platform_GlobalLock_Init();
void Kovan_Platform_GlobalLock_Enter();
void Kovan_Platform_GlobalLock_Leave();
void Kovan_Platform_GlobalLock_Delete();
