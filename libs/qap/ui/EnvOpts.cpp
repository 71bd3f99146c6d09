/*
 * Builds an options dialog with two tabs around three frames and sends out the cross-section
 * colour whenever the dialog is applied. NewPage makes a tab and gives it an align layout; the
 * constructor then docks two frames on the first tab, one above the other, and lets the third fill
 * the second tab. The colour is read back through GetCrsBackgroundColor at the moment of applying,
 * so the dialog keeps no copy of it.
 */
#include "qap/ui/EnvOpts.h"

#include "controls/AlignLayout.h"
#include "controls/QvclDividerLabel.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QvtapFrameCommonEnvironmentProps.h"
#include "qap/ui/QvtapFrameEnvironmentFolders.h"
#include "qap/ui/QvtapFrameEnvironmentProjectDefaults.h"
#include "qvtap/QvtapUtils.h"

#include <QTabWidget>

namespace {

QWidget* NewPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto* layout = new TAlignLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    pages->addTab(page, caption);
    return page;
}

} // namespace

// Members initialise in the header's declaration order: FPages must exist before NewPage adds tabs
// to it, and a page before the frame placed on it.
TFormEnvOptsDlg::TFormEnvOptsDlg(QWidget* parent)
    : TSimpleDlg(parent), FPages(new QTabWidget(this)),
      FCommonPage(NewPage(FPages, "tsCommon", qapuiconsts::SEnvOptsCommonPage)),
      FFoldersPage(NewPage(FPages, "tsFolders", qapuiconsts::SEnvOptsFoldersPage)),
      FCommon(new TCommonEnvironmentPropsFrame(FCommonPage)),
      FDefaults(new TEnvironmentProjectDefaultsFrame(FCommonPage)),
      FFolders(new TEnvironmentFoldersFrame(FFoldersPage)) {
    setObjectName(QStringLiteral("FormEnvOptsDlg"));
    setWindowTitle(qapuiconsts::SEnvOptsCaption);
    resize(424, 388);
    FPages->setObjectName(QStringLiteral("pcEnvOpts"));
    AlignLayout()->AddControl(FPages, alClient);

    // The cast holds because NewPage installs a TAlignLayout on the page.
    auto* common = static_cast<TAlignLayout*>(FCommonPage->layout());
    FCommon->resize(FCommon->width(), 133);
    common->AddControl(FCommon, alTop);
    common->AddControl(FDefaults, alClient);
    static_cast<TAlignLayout*>(FFoldersPage->layout())->AddControl(FFolders, alClient);
    FFolders->Divider()->SetCaption(qapuiconsts::SFoldersDivider);
}

bool TFormEnvOptsDlg::DoApply() {
    emit CrsBackgroundColorApplied(GetCrsBackgroundColor());
    return TSimpleDlg::DoApply();
}
