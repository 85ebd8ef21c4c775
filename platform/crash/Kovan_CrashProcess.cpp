#include "platform/crash/Kovan_CrashProcess.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

uint32_t Kovan_Crash_GetProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t Kovan_Crash_GetThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void Kovan_Crash_GetProgramName(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  const char* name = "unknown";
  if (length > 0) {
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    name = slash != nullptr ? slash + 1 : path;
  }
  const char* dot = std::strrchr(name, '.');
  size_t kept = dot != nullptr && dot != name ? static_cast<size_t>(dot - name) : std::strlen(name);
  if (kept > size - 1) kept = size - 1;
  std::memcpy(out, name, kept);
  out[kept] = '\0';
}

void Kovan_Crash_GetTime(bool local, Kovan_CrashTime* out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm calendar{};
  if (local) {
    localtime_r(&now.tv_sec, &calendar);
  } else {
    gmtime_r(&now.tv_sec, &calendar);
  }
  out->m_iYear = calendar.tm_year + 1900;
  out->m_iMonth = calendar.tm_mon + 1;
  out->m_iDay = calendar.tm_mday;
  out->m_iHour = calendar.tm_hour;
  out->m_iMinute = calendar.tm_min;
  out->m_iSecond = calendar.tm_sec;
  out->m_iMillisecond = static_cast<int32_t>(now.tv_nsec / 1000000);
}

void Kovan_Crash_WriteToStandardError(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}
