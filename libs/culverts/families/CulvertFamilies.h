// The one place that registers every culvert family's construction classes (with the obsolete-GUID hooks
// of their variants), so that any constructions library or project holding a family's constructions
// loads. The program's main(), the test fixtures, the benchmarks and the fuzz targets call it; a family
// joins by one line in each of the two functions.
#pragma once

// Registers the construction classes of every family (replacing what was registered for their GUIDs).
void RegisterCulvertFamilies();
// Unregisters them again.
void UnregisterCulvertFamilies();
