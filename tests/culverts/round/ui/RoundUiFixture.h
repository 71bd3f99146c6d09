// What the round pipes' window tests share: pictures of widgets kept in the build tree, the main page
// the reconstructing constructions ask for, and a layout run whose dialog the test answers.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace roundtest {

using pageactions::SaveArtefact;

// The plain main page standing in for the reconstruction's main page, which the construction asks for.
class TReconstructingMainPage : public TFrameCulvertVariantMainParams,
                                public ICulvertReconstructingMainParamsPage {
public:
    int32_t GetDesignType() override { return 0; }
    TCadPos GetLeftEndPos() override { return {}; }
    TCadPos GetRightEndPos() override { return {}; }
};

// Installs the parameter pages, with TReconstructingMainPage where no reconstruction main page is
// installed. The test clears them with SetCulvertParamsPageCreators({}).
inline void InstallPagesWithReconstructingMain() {
    InstallCulvertParamsPages();
    TCulvertParamsPageCreators creators = CulvertParamsPageCreators();
    if (!creators.ReconstructingMain) {
        creators.ReconstructingMain = [] { return std::make_unique<TReconstructingMainPage>(); };
        SetCulvertParamsPageCreators(creators);
    }
}

// Lays Variant out as the layout command does, Drive answering the layout dialog once it runs (the
// dialog is cancelled should it still run once Drive is done).
inline TCulvertSegments LayOutThroughDialog(TCulvertVariant& variant,
                                            const std::function<void(TSimpleDlg&)>& drive) {
    TRoundCulvertLayoutDialogChooser chooser;
    chooser.OnDialogCreated = [&drive](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(roundlayout::Family, &chooser);
    const TCulvertSegments sections = variant.LayoutSections(-1);
    SetCulvertLayoutChooser(roundlayout::Family, previous);
    return sections;
}

} // namespace roundtest
