/*
 * Keeps one table pointer for the process and forwards start, reset and shutdown to it. The
 * factory is consulted only while that pointer is null, so one installed after a successful start
 * has no effect until a shutdown has cleared the pointer.
 */
#include "zell/nav/Zell_RouteNodeTable.h"

#include <new>

namespace {

Zell_RouteNodeTableFactory g_pfnFactory = nullptr;
Zell_RouteNodeTable* g_pxTable = nullptr;

}  // namespace

Kovan_RouteObject* Zell_RouteNodeTable::CreateObject() { return new (std::nothrow) Kovan_RouteObject(); }

void Zell_RouteNodeTable::DestroyObject(Kovan_RouteObject* object) { delete object; }

void Zell_RouteNodeTable_SetFactory(Zell_RouteNodeTableFactory factory) { g_pfnFactory = factory; }

Zell_RouteNodeTableFactory Zell_RouteNodeTable_GetFactory() { return g_pfnFactory; }

void Zell_RouteNodeTable_Start() {
  if (g_pxTable == nullptr) {
    g_pxTable = g_pfnFactory != nullptr ? g_pfnFactory() : new (std::nothrow) Zell_RouteNodeTable();
  }
  // Runs on each start, so a kept table gets OnInit again.
  if (g_pxTable != nullptr) g_pxTable->OnInit();
}

void Zell_RouteNodeTable_Reset() {
  if (g_pxTable != nullptr) g_pxTable->OnReset();
}

void Zell_RouteNodeTable_Shutdown() {
  if (g_pxTable == nullptr) return;
  g_pxTable->OnShutdown();
  delete g_pxTable;
  g_pxTable = nullptr;
}

Zell_RouteNodeTable* Zell_RouteNodeTable_Get() { return g_pxTable; }
