// The layout dialog "Раскладка трубы" of the round pipe on a steep slope: a TSimpleDlg holding
// TFrameDeclivityRoundCulvertApportioned, sized to it, which answers the layout question of the family
// "steep" (culverts/steep/CulvertsDeclivityRoundCulvertVariant.h).
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <functional>

class TSimpleDlg;

class TSteepCulvertLayoutDialogChooser : public ICulvertLayoutChooser {
public:
    // Shows the dialog modally: the layout type list enabled when the question says the type can be
    // chosen, its entry "Под уклоном" removed when the inclined type is not offered. OK answers the
    // checked choice and the listed type packed (steeplayout::PackAnswer); a cancel, or OK with no choice
    // checked, answers nothing.
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers one chooser of the dialog for the family "steep" (the application calls it at start), and
// removes it.
void InstallSteepCulvertLayoutChooser();
void UninstallSteepCulvertLayoutChooser();
