/*
 * Shows an about box whose contents depend on what the caller supplies. The constructor lays out
 * labels and buttons and hides those that need data; SetApplicationInfo and SetSupportHandler fill
 * and reveal them later. ReadSystemInformationProgram looks up the system information tool and
 * raises on failure. It serves both the silent check that enables the button and the click, which
 * reports the reason to the user. ApplicationVersionLine and MainFormWidget are shared helpers
 * that derived boxes use too.
 */
#include "qap/ui/QapDlgAbout.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
#include "platform/registry/RegistryHive.h"
#include "qap/QapApplication.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QapUiConsts.h"
#include "qfc/SysUtils.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <utility>

namespace {

// The program's icon: a round pipe under an embankment with water running through it.
QPixmap ProgramIcon() {
    // The bytes are built once and kept; the pixmap is decoded anew on each call.
    static const QByteArray svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M0 24L9 8h14l9 16z" fill="#8d7b55" stroke="#5b4c30"/>
<rect x="0" y="24" width="32" height="8" fill="#5a8f3a"/>
<circle cx="16" cy="21" r="7" fill="#d9d9d9" stroke="#444" stroke-width="1.5"/>
<circle cx="16" cy="21" r="4.5" fill="#1f5f9f"/>
<path d="M11.5 23h9" stroke="#9fd3ff" stroke-width="1"/>
</svg>)svg";
    QPixmap pixmap;
    pixmap.loadFromData(svg, "SVG");
    return pixmap;
}

// The program the machine hive names for system information; raises with the reason when there is
// none fit to start.
QString ReadSystemInformationProgram() {
    platform::RegistryHive hive = platform::RegistryHive::Open(platform::HKEY_LOCAL_MACHINE);
    const platform::RegistryKey* key = hive.OpenKey(qapuiconsts::SSysInfoKey);
    // A missing key and a missing value give the same message as an unusable path below, so the
    // user sees one reason for all three.
    if (key == nullptr || !key->HasValue(qapuiconsts::SSysInfoPathValue))
        throw Exception(qapuiconsts::SSysInfoNotInstalled);
    const QString program = key->ReadString(qapuiconsts::SSysInfoPathValue);
    // Only an executable file named by its full path: a bare or relative name would depend on the
    // folder the program happens to run in.
    const QFileInfo file(program);
    if (program.isEmpty() || !file.isAbsolute() || !file.isFile() || !file.isExecutable())
        throw Exception(qapuiconsts::SSysInfoNotInstalled);
    return program;
}

} // namespace

// The values go in the order major, minor, release, build, release name, and the placeholders of
// SVersionLine have to follow it.
QString ApplicationVersionLine(const IQapApplicationInfo& info) {
    return Format(qapuiconsts::SVersionLine, {info.MajorVersion(), info.MinorVersion(), info.Release(),
                                              info.Build(), info.ReleaseName()});
}

// Turns the exception into an empty string, so the constructor can test for the tool without
// showing an error.
QString SystemInformationProgram() {
    try {
        return ReadSystemInformationProgram();
    } catch (const Exception&) {
        return QString();
    }
}

// Gives null when there is no application object, no main form, or a main form that is not a
// QWidget.
QWidget* MainFormWidget() {
    TQapApplication* application = GetApplicationObject();
    return application ? dynamic_cast<QWidget*>(application->MainForm()) : nullptr;
}

TAboutDlg::TAboutDlg(QWidget* parent)
    : TSimpleDlg(parent), FClientArea(new QWidget(this)), FIcon(new QLabel(FClientArea)),
      FAppName(new QLabel(FClientArea)), FAppVersion(new QLabel(FClientArea)),
      FCopyright(new QLabel(FClientArea)),
      FSysInfo(new QPushButton(qapuiconsts::SSysInfoButton, ButtonsPanel())),
      FSupport(new QPushButton(qapuiconsts::SSupportButton, ButtonsPanel())) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(qapuiconsts::SAboutCaption);
    resize(421, 327);

    FClientArea->setObjectName(QStringLiteral("pnClient"));
    AlignLayout()->AddControl(FClientArea, alClient);

    FIcon->setObjectName(QStringLiteral("imgIcon"));
    FIcon->setGeometry(8, 8, 32, 32);
    FIcon->setPixmap(ProgramIcon());

    FAppName->setObjectName(QStringLiteral("lbAppName"));
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    FAppName->setFont(nameFont);
    FAppName->setGeometry(52, 8, 360, 20);
    FAppVersion->setObjectName(QStringLiteral("lbAppVersion"));
    FAppVersion->setGeometry(52, 34, 360, 14);
    FCopyright->setObjectName(QStringLiteral("lbCopyright"));
    FCopyright->setGeometry(52, 52, 360, 14);

    // The buttons stand one above the other at the right of the bottom panel.
    BottomPanel()->resize(BottomPanel()->width(), 100);
    // Three buttons 25 high start at 8, 39 and 70, which leaves gaps of 6; the last ends at 95,
    // inside the panel's 100. Another button needs a taller panel.
    ButtonsPanel()->resize(124, 100);
    btnOk()->setGeometry(8, 8, 110, 25);
    btnCancel()->hide();
    FSysInfo->setObjectName(QStringLiteral("btnSysInfo"));
    FSysInfo->setGeometry(8, 39, 110, 25);
    // Keeps the button from becoming the dialog's default when it gets the focus, so Enter does
    // not start the tool by accident.
    FSysInfo->setAutoDefault(false);
    FSupport->setObjectName(QStringLiteral("btnSupport"));
    FSupport->setGeometry(8, 70, 110, 25);
    FSupport->setAutoDefault(false);
    connect(FSysInfo, &QPushButton::clicked, this, [this] { btnSysInfoClick(); });
    connect(FSupport, &QPushButton::clicked, this, [this] { btnSupportClick(); });
    // Checked once, when the box is built; a click reads the hive again.
    FSysInfo->setEnabled(!SystemInformationProgram().isEmpty());

    // Matches the initial state, in which neither a handler nor application information is set.
    FSupport->hide();
    FAppName->hide();
    FAppVersion->hide();
    FCopyright->hide();
}

TAboutDlg::~TAboutDlg() {
    // Lets go of the handler and the information while the child widgets still exist, since Qt
    // deletes those later, in the base destructor.
    FOnSupport = nullptr;
    FApplicationInfo = nullptr;
}

void TAboutDlg::SetSupportHandler(TNotifyEvent handler) {
    FOnSupport = std::move(handler);
    // Tests the member, because the parameter has just been moved from. An empty handler hides the
    // button again.
    FSupport->setVisible(bool(FOnSupport));
}

void TAboutDlg::SetApplicationInfo(TIntfPtr<IQapApplicationInfo> info) {
    FApplicationInfo = std::move(info);
    // With null information the old texts stay in the labels, which are hidden below.
    if (FApplicationInfo) {
        FAppName->setText(FApplicationInfo->Name());
        FAppVersion->setText(ApplicationVersionLine(*FApplicationInfo));
        FCopyright->setText(FApplicationInfo->Copyright());
    }
    const bool shown = bool(FApplicationInfo);
    FAppName->setVisible(shown);
    FAppVersion->setVisible(shown);
    FCopyright->setVisible(shown);
}

void TAboutDlg::btnSupportClick() {
    if (FOnSupport)
        FOnSupport(this);
}

void TAboutDlg::btnSysInfoClick() {
    try {
        const QString program = ReadSystemInformationProgram();
        QString error;
        // A failed start is thrown into the catch below, so it ends in the same error box as a
        // failed lookup.
        if (!ShellStartProgram(program, QStringList(), error))
            throw Exception(error);
    } catch (const Exception& e) {
        MessageDlgCaptioned(qapuiconsts::SErrorCaption, Format(qapuiconsts::SSysInfoLoadError, {e.Message()}),
                            TMsgDlgType::mtError, mbOK, MainFormWidget());
    }
}
