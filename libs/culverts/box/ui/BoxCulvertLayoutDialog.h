// The layout dialog "Раскладка трубы" of the box culvert: a TSimpleDlg holding the layout frame of the
// variant's build, sized to it, which answers the box variants' layout chooser.
#pragma once

#include "culverts/box/BoxCulvertLayoutChooser.h"

#include <functional>

class TSimpleDlg;

class TBoxCulvertLayoutDialogChooser : public TBoxCulvertLayoutChooser {
public:
    // The ordinary build's dialog; for holes wider than 2.5 m the first two captions end in " (1+1+1)" and
    // " (1+1+1+1)", else " (1+2)" and " (2+2)". OK answers the checked option.
    std::optional<int32_t> ChooseOrdinaryLayout(bool wide) override;
    // The same dialog with the captions as the frame has them.
    std::optional<int32_t> ChoosePlainLayout() override;
    // The northern build's dialog; "Длиной 1 и 2 м" is enabled only with TwoMetreLinks.
    std::optional<TBoxNorthernLayout> ChooseNorthernLayout(bool twoMetreLinks) override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers one chooser of the dialog for the box family (the application calls it at start).
void InstallBoxCulvertLayoutChooser();
