// The layout dialog "Раскладка трубы" of the corrugated family's chooser: a TSimpleDlg holding the frame of
// the question (the general pipes' sheet width, series 186's sheets of a ring), sized to it, which answers
// with the checked tag.
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <functional>

class TSimpleDlg;

class TGofferedCulvertLayoutDialogChooser : public ICulvertLayoutChooser {
public:
    // The sheet-width and the sheets questions: OK answers the checked tag (-1 when none), any other close
    // a cancel. Other questions are answered as cancelled.
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers one chooser of the dialog for the corrugated family (the application calls it at start).
void InstallGofferedCulvertLayoutChooser();
