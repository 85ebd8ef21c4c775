#pragma once
// The lighting's links to the layers that draw lit things: the render objects' ambient
// samples and the device's fog answers (both in the renderer), and the probe half of the
// model layer's lighting link, which sits above the renderer and so is filled here. The
// shadow halves stay empty until the shadow work comes.

void Kovan_LightingLinks_Install();
void Kovan_LightingLinks_Remove();
