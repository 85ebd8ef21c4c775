#pragma once
// The model layer's lifecycle entries: start-up links the animated instances to their
// events, submission and lighting here and gives the renderer its model draws (the
// sorted list's and the render objects' side of their instances) and the entity layer
// its render pass's brackets; reset and shutdown
// free the event-record pool once no record is in use.

void Kovan_Model_Init();
void Kovan_Model_Reset();
void Kovan_Model_Shutdown();
