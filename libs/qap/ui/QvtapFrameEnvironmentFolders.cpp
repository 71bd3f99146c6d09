/*
 * Lets the user change two folders kept by the application's user environment. DoLoad shows the
 * current folders, the browse buttons change only the text of the edits, and DoApply compares each
 * text with the environment and stores just those that differ. Nothing outside the page changes
 * before DoApply.
 */
#include "qap/ui/QvtapFrameEnvironmentFolders.h"

#include "controls/MessageBoxes.h"
#include "controls/QvclDividerLabel.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QapUiConsts.h"
#include "qfc/QfcConsts.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaUserEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The names by which the user environment knows the two folders; loading and applying must use the
// same ones.
const QString Projects = QStringLiteral("Projects");
const QString Profile = QStringLiteral("Profile");

// Goes from the interface to the implementing class, through which the page calls
// GetEnvironmentDir and SetEnvironmentDir.
TVeltaUserEnvironment& UserEnvironment() {
    TIntfPtr<IVeltaUserEnvironment> environment = GetVeltaApplication()->UserEnvironment();
    return *IntfCast<TVeltaUserEnvironment>(environment.get());
}

} // namespace

TEnvironmentFoldersFrame::TEnvironmentFoldersFrame(QWidget* parent)
    : TSimpleFrame(parent), FDivider(new TDividerLabel(ClientPanel())),
      FProjectsDir(new QLineEdit(ClientPanel())), FProfileDir(new QLineEdit(ClientPanel())),
      FBrowseProjectsDir(new QPushButton(QStringLiteral("Обзор..."), ClientPanel())),
      FBrowseProfileDir(new QPushButton(QStringLiteral("Обзор..."), ClientPanel())),
      FNotice(new QLabel(qapuiconsts::SFoldersNotice, ClientPanel())) {
    setObjectName(QStringLiteral("EnvironmentFoldersFrame"));
    resize(408, 300);
    FDivider->setObjectName(QStringLiteral("dlFolders"));
    FDivider->setGeometry(0, 0, 408, 14);

    const struct {
        QLineEdit* Edit;
        QPushButton* Button;
        const char* EditName;
        const char* ButtonName;
        const char* Caption;
        int Top;
    } rows[] = {{FProjectsDir, FBrowseProjectsDir, "edProjectsDir", "btnBrowseProjectsDir",
                 "Папка с проектами Velta:", 20},
                {FProfileDir, FBrowseProfileDir, "edProfileDir", "btnBrowseProfileDir",
                 "Папка с пользовательскими настройками и данными:", 64}};
    // The button is 23 high against the edit's 21 and starts one pixel higher, which centres them
    // on each other: in the first row the edit spans 36 to 57 and the button 35 to 58.
    for (const auto& r : rows) {
        auto* caption = new QLabel(QString::fromUtf8(r.Caption), ClientPanel());
        caption->setGeometry(8, r.Top, 390, 14);
        r.Edit->setObjectName(QLatin1String(r.EditName));
        r.Edit->setGeometry(8, r.Top + 16, 310, 21);
        r.Button->setObjectName(QLatin1String(r.ButtonName));
        r.Button->setGeometry(324, r.Top + 15, 75, 23);
        // Push buttons in a dialog are auto-default, so without this Enter in an edit could open
        // the folder chooser instead of reaching the dialog's default button.
        r.Button->setAutoDefault(false);
    }
    connect(FBrowseProjectsDir, &QPushButton::clicked, this, [this] { btnBrowseProjectsDirClick(); });
    connect(FBrowseProfileDir, &QPushButton::clicked, this, [this] { btnBrowseProfileDirClick(); });

    FNotice->setObjectName(QStringLiteral("lbNotice"));
    FNotice->setWordWrap(true);
    FNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FNotice->setGeometry(8, 112, 392, 180);
}

void TEnvironmentFoldersFrame::btnBrowseProjectsDirClick() {
    // folder carries the starting place in and the choice out. When the chooser is not confirmed,
    // the edit keeps its text.
    QString folder = FProjectsDir->text();
    if (ChooseFolder(this, qapuiconsts::SProjectsFolderCaption, folder))
        FProjectsDir->setText(folder);
}

void TEnvironmentFoldersFrame::btnBrowseProfileDirClick() {
    QString folder = FProfileDir->text();
    if (ChooseFolder(this, qapuiconsts::SProfileFolderCaption, folder))
        FProfileDir->setText(folder);
}

void TEnvironmentFoldersFrame::DoLoad() {
    TVeltaUserEnvironment& environment = UserEnvironment();
    FProjectsDir->setText(environment.GetEnvironmentDir(Projects));
    FProfileDir->setText(environment.GetEnvironmentDir(Profile));
}

bool TEnvironmentFoldersFrame::DoApply() {
    TVeltaUserEnvironment& environment = UserEnvironment();
    bool changed = false;
    // Each text is compared with the environment's folder at this moment, not with the one shown
    // at load. The comparison is exact, so a different letter case or a trailing separator counts
    // as a change.
    for (const auto& [name, edit] : {std::pair{Profile, FProfileDir}, std::pair{Projects, FProjectsDir}}) {
        if (edit->text() != environment.GetEnvironmentDir(name)) {
            environment.SetEnvironmentDir(name, edit->text());
            changed = true;
        }
    }
    // Asked after the loop, so changing both folders still gives a single message.
    if (changed)
        MessageDlg(qapuiconsts::SFoldersRestartNotice, TMsgDlgType::mtInformation, mbOK, window());
    return TSimpleFrame::DoApply();
}
