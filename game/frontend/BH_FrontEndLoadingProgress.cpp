/*
 * Carries a load fraction from the reporting thread to the main thread: SetFraction and Reset
 * write an atomic, and Publish copies it into the plain float that the console variable uses as
 * its storage.
 */
#include "game/frontend/BH_FrontEndLoadingProgress.h"

#include "engine/app/console/Kovan_ConsoleVar.h"

bool BH_FrontEndLoadingProgress::SetFraction(float fraction) {
  m_fReported.store(fraction, std::memory_order_relaxed);
  return false;
}

void BH_FrontEndLoadingProgress::Reset() {
  m_fReported.store(0.0f, std::memory_order_relaxed);
  m_fFraction = 0.0f;
}

bool BH_FrontEndLoadingProgress::Publish() {
  const float reported = m_fReported.load(std::memory_order_relaxed);
  // Reports that fall between two publishes collapse into the last one: 0.2 followed by 0.3 gives
  // a single change, to 0.3.
  if (reported == m_fFraction) return false;
  m_fFraction = reported;
  return true;
}

void BH_FrontEndLoadingProgress::RegisterProgressVariable() {
  // Registered again (a new console table), the variable follows this object.
  if (Kovan_Console_Var* existing = Kovan_Console_FindVar(u"BH.FrontEnd.LoadingProgress")) {
    existing->SetStorageFloat(&m_fFraction);
    return;
  }
  Kovan_Console_RegisterFloatVar(u"BH.FrontEnd.LoadingProgress", &m_fFraction, 0.0f, 1.0f, 0, 0);
}

BH_FrontEndLoadingProgress& BH_FrontEndLoadingProgress_Get() {
  static BH_FrontEndLoadingProgress progress;
  return progress;
}
