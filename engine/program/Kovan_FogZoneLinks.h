#pragma once
// The environment blending's zones are the client fog zones: each answers with its inside
// tests at the point, its fade times, its rank as the priority and its settings as the
// blending's own (a fog; a full-screen effect started on every viewport with its weight),
// built once per zone. Installed with the effect links.

void Kovan_FogZoneLinks_Install();
void Kovan_FogZoneLinks_Remove();
bool Kovan_FogZoneLinks_Installed();
