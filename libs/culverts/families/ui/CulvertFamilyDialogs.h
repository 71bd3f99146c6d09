// The one place where the user interface registers every culvert family's dialogs with the model: each
// family's layout chooser (its layout frame in the dialog "Раскладка трубы") and questions, and the
// parameter pages of its own, through the common registries (culverts/model/CulvertsFamilyDialogs.h).
// The program calls it at start; a family joins by one line.
#pragma once

void InstallCulvertFamilyDialogs();
