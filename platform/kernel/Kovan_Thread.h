#pragma once
// Starting the engine's named threads, thread names and ids, sleeping and the processor
// count. Every named engine thread starts through Kovan_Thread_Start.

#include <cstdint>

class Kovan_Event;

// The routine a thread runs, with its one pointer-sized argument.
using Kovan_Thread_Routine = void (*)(void* argument);

// Stack sizes in bytes by stack class: 0 small, 1 medium, 2 the process default (0).
inline constexpr uint32_t Kovan_Thread_StackSizes[3] = {32768, 131072, 0};

// Linux keeps 15 characters of a thread name (plus the terminator).
inline constexpr int kKovanThreadNameKept = 15;

// Starts a thread that runs routine(argument) and returns once the thread runs, so the
// caller's arguments may live on its stack. The thread is named `name` (null: left
// unnamed) and is never joined. When `finished` is given, it is set after the routine
// returns, which lets an owner wait for the thread's end. False when the thread could
// not be created (or the stack class is not 0..2); nothing is waited for then.
bool Kovan_Thread_Start(const char* name, Kovan_Thread_Routine routine, void* argument, int stackClass,
                        Kovan_Event* finished = nullptr);

// Names a thread for debuggers and process listings (cut to 15 characters by the
// system). Thread id -1 names the calling thread, whose full name is also kept for
// Kovan_Thread_GetName. A null name or an unknown thread id does nothing.
void Kovan_Thread_SetName(const char* name, int32_t threadId);
// The full name given to the calling thread by Kovan_Thread_SetName, "" when none.
const char* Kovan_Thread_GetName();

// The calling thread's system id (never -1).
int32_t Kovan_Thread_GetCurrentId();
// The id that no thread has: -1.
inline constexpr int32_t Kovan_Thread_InvalidId() { return -1; }

// Sleeps seconds x 1000 truncated to whole milliseconds; the second argument is unused.
void Kovan_Thread_Sleep(float seconds, int unused = 0);
// The whole milliseconds that Kovan_Thread_Sleep sleeps for `seconds` (0 for negative).
uint32_t Kovan_Thread_SleepMilliseconds(float seconds);
// Gives the rest of the time slice to another thread.
void Kovan_Thread_Yield();

// True on the main thread, and on every thread while the main thread is not yet known.
bool Kovan_Thread_IsMainThread();
// Set by the window layer once it is ready; -1 makes every thread count as main again.
void Kovan_Thread_SetMainThreadId(int32_t threadId);

// The number of processors online, or the override when one is set.
int Kovan_Platform_GetProcessorCount();
// Makes the processor count report `count` (for tests and the command line); 0 clears it.
void Kovan_Platform_SetProcessorCountOverride(int count);
