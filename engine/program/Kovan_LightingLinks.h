#pragma once
// The lighting's links to the layers that draw lit things: the render objects' ambient
// samples and the device's fog answers (both in the renderer), and the probe half of the
// model layer's lighting link, which sits above the renderer and so is filled here, with
// the shadow requests of both (Kovan_ShadowLinks); the water pass's particle layer; and
// the placed lights' debug shapes, which the deferred frame step draws on request; and the
// frame's tone mapping, the effects pass's luminance adaptation.

void Kovan_LightingLinks_Install();
void Kovan_LightingLinks_Remove();
