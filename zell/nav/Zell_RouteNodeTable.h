#pragma once
// Zell_RouteNodeTable: the route graph's companion object, made once per process when the
// graph starts (late init) and deleted when it shuts down. It makes and destroys the route
// objects a level's graph places and is told of the graph's start, reset and shutdown. The
// game makes it through the factory it installs before late init (a class of its own, or
// this one); without a factory this class is made.

#include "zell/nav/Kovan_RouteObject.h"

class alignas(16) Zell_RouteNodeTable {
 public:
  virtual ~Zell_RouteNodeTable() = default;
  virtual void OnInit() {}
  virtual void OnReset() {}
  virtual void OnShutdown() {}
  // A route object with its defaults (at the origin, unturned, value and id 0); null
  // without memory. The caller hands it back to DestroyObject.
  virtual Kovan_RouteObject* CreateObject();
  virtual void DestroyObject(Kovan_RouteObject* object);
};

// Null when the allocation failed.
using Zell_RouteNodeTableFactory = Zell_RouteNodeTable* (*)();
// Null makes this class.
void Zell_RouteNodeTable_SetFactory(Zell_RouteNodeTableFactory factory);
Zell_RouteNodeTableFactory Zell_RouteNodeTable_GetFactory();

// The first start makes the table (later starts keep it) and tells it; reset tells it;
// shutdown tells it and deletes it. Called by the route graph's lifecycle.
void Zell_RouteNodeTable_Start();
void Zell_RouteNodeTable_Reset();
void Zell_RouteNodeTable_Shutdown();
// Null before the first start, after shutdown, or when the factory made none.
Zell_RouteNodeTable* Zell_RouteNodeTable_Get();
