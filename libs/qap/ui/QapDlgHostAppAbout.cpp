/*
 * Extends the about box with a panel listing the modules of a host application. SetApplicationInfo
 * drives it: it runs the inherited step, asks the information for its host interface, fills the
 * list and then shows or hides the panel while adjusting the height. FRowInfos runs parallel to
 * the rows of the tree, and a double click uses the row's position to find the module to describe.
 * Rows and FRowInfos must therefore be added and cleared together, and the tree must not be sorted
 * by itself.
 */
#include "qap/ui/QapDlgHostAppAbout.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
#include "qap/ui/QapUiConsts.h"
#include "qfc/SysUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

THostAppAboutDlg::THostAppAboutDlg(QWidget* parent)
    : TAboutDlg(parent), FModulesPanel(new QWidget(this)),
      FComponents(new QLabel(qapuiconsts::SModulesLabel, FModulesPanel)),
      FModules(new QTreeWidget(FModulesPanel)),
      FModulesListInfo(new QLabel(qapuiconsts::SModulesListInfo, FModulesPanel)) {
    setObjectName(QStringLiteral("HostAppAboutDlg"));
    resize(492, 446);

    // Above the buttons: the module list's caption, the list and the hint below it.
    FModulesPanel->setObjectName(QStringLiteral("pnModules"));
    // The panel's 119 is the sum of its parts: caption 0 to 16, list 16 to 103, hint 103 to 119.
    FModulesPanel->resize(width(), 119);
    AlignLayout()->AddControl(FModulesPanel, alBottom);
    FComponents->setObjectName(QStringLiteral("lbComponents"));
    FComponents->setGeometry(8, 0, 300, 16);
    FModules->setObjectName(QStringLiteral("lvModules"));
    FModules->setGeometry(8, 16, 476, 87);
    FModules->setRootIsDecorated(false);
    FModules->setItemsExpandable(false);
    FModules->setUniformRowHeights(true);
    FModules->setSelectionBehavior(QAbstractItemView::SelectRows);
    FModules->setSelectionMode(QAbstractItemView::SingleSelection);
    FModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FModules->setHeaderLabels({qapuiconsts::SModuleNameColumn, qapuiconsts::SModuleVersionColumn,
                               qapuiconsts::SModuleCompanyColumn});
    FModules->header()->setSectionsClickable(false);
    FModules->header()->setSectionsMovable(false);
    FModules->setColumnWidth(0, 200);
    FModules->setColumnWidth(1, 100);
    FModules->setColumnWidth(2, 150);
    connect(FModules, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Makes the clicked row current first, because lvModulesDblClick works from the current
        // item and takes no argument.
        FModules->setCurrentItem(item);
        lvModulesDblClick();
    });
    FModulesListInfo->setObjectName(QStringLiteral("lbModulesListInfo"));
    FModulesListInfo->setGeometry(8, 103, 476, 16);
    QPalette hint = FModulesListInfo->palette();
    hint.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    FModulesListInfo->setPalette(hint);

    ShowModules(false);
    // The box starts without modules: 446 less the panel's 119 gives 327, the height set by the
    // inherited constructor.
    resize(width(), height() - FModulesPanel->height());
}

THostAppAboutDlg::~THostAppAboutDlg() {
    ClearModules();
    FHostInfo = nullptr;
}

bool THostAppAboutDlg::ModulesShown() const {
    // Asks isHidden and not isVisible: a child of a dialog not yet on screen is never visible, and
    // the height would then be adjusted wrongly.
    return !FModulesPanel->isHidden();
}

void THostAppAboutDlg::ShowModules(bool shown) {
    FComponents->setVisible(shown);
    FModules->setVisible(shown);
    FModulesListInfo->setVisible(shown);
    FModulesPanel->setVisible(shown);
}

void THostAppAboutDlg::SetApplicationInfo(TIntfPtr<IQapApplicationInfo> info) {
    // Read before anything changes, to be compared with the new state at the end.
    const bool wasShown = ModulesShown();
    TAboutDlg::SetApplicationInfo(info);
    // The cast gives null both for null information and for information without the host
    // interface.
    FHostInfo = TIntfPtr<IQapHostApplicationInfo>(dynamic_cast<IQapHostApplicationInfo*>(info.get()));
    if (FHostInfo)
        FillModules();
    const bool shown = bool(FHostInfo);
    ShowModules(shown);
    // Resizes on a change only. The first host information takes 327 to 446, a second one leaves
    // 446, and plain information afterwards brings it back to 327.
    if (shown != wasShown)
        resize(width(), height() + (shown ? 1 : -1) * FModulesPanel->height());
}

void THostAppAboutDlg::FillModules() {
    if (!FHostInfo)
        throw EAssertionFailed(qapuiconsts::SHostAppAboutAssertion);
    // Holds back repainting while rows are replaced; each way out after this point turns it on
    // again.
    FModules->setUpdatesEnabled(false);
    try {
        ClearModules();
        TIntfPtr<IQapApplicationInfoList> modules = FHostInfo->Modules();
        const int32_t count = modules->Count();
        for (int32_t i = 0; i < count; ++i) {
            TIntfPtr<IQapApplicationInfo> module = modules->Item(i);
            // Skipped modules get no row, so row numbers can differ from module numbers: if the
            // second of three is null, rows 0 and 1 carry modules 0 and 2.
            if (!module)
                continue;
            // The tree takes ownership of the item on construction, so no pointer is kept.
            new QTreeWidgetItem(FModules,
                                {module->Name(), ApplicationVersionLine(*module), module->CompanyName()});
            FRowInfos.push_back(module);
        }
        QPalette palette = FModules->palette();
        if (FModules->topLevelItemCount() > 0) {
            palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
            FModules->setPalette(palette);
            FModules->setEnabled(true);
        } else {
            // Paints the empty list in the button colour so that it looks inactive; the other
            // branch restores the normal base colour on a later fill.
            palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
            FModules->setPalette(palette);
            FModules->setEnabled(false);
            // A count above zero with no rows means that every module was null, which gets a
            // different text from an empty list.
            new QTreeWidgetItem(FModules,
                                {count > 0 ? qapuiconsts::SNoModuleInformation : qapuiconsts::SNoModules});
            // The placeholder gets a null entry, which keeps both lists equally long and makes a
            // double click on it do nothing.
            FRowInfos.push_back(nullptr);
        }
    } catch (...) {
        FModules->setUpdatesEnabled(true);
        throw;
    }
    FModules->setUpdatesEnabled(true);
}

void THostAppAboutDlg::ClearModules() {
    for (auto& info : FRowInfos)
        info = nullptr;
    FRowInfos.clear();
    FModules->clear();
}

TIntfPtr<IQapApplicationInfo> THostAppAboutDlg::RowInfo(int row) const {
    if (row < 0 || size_t(row) >= FRowInfos.size())
        return nullptr;
    return FRowInfos[size_t(row)];
}

void THostAppAboutDlg::lvModulesDblClick() {
    QTreeWidgetItem* selected = FModules->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click cleared the
    // selection.
    if (selected == nullptr || !selected->isSelected())
        return;
    TIntfPtr<IQapApplicationInfo> info = RowInfo(FModules->indexOfTopLevelItem(selected));
    if (!info)
        return;
    // The thirteen values must stay in the order that the placeholders of SModuleDetails expect.
    const QString text =
        Format(qapuiconsts::SModuleDetails,
               {info->Name(), info->MajorVersion(), info->MinorVersion(), info->Release(), info->Build(),
                info->ReleaseName(), info->CompanyName(), info->Copyright(), info->Description(),
                info->LegalTrademarks(), info->ProductName(), info->ProductVersion(), info->Comments()});
    MessageDlgCaptioned(qapuiconsts::SInformationCaption, text, TMsgDlgType::mtInformation, mbOK,
                        MainFormWidget());
}
