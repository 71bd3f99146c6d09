// The platform's about box: the program's icon, name, version line and copyright, the button that starts
// the system information tool, and a support button shown only when a support handler is set. The
// labels stay hidden until the application information is given (SetApplicationInfo).
//
// The system information tool is the program that the machine hive names in the value "Path" of
// "SOFTWARE\Microsoft\Shared Tools\MSInfo". It is started as a process of its own with no arguments,
// never through a shell; the button is disabled when the hive names no program or the file named is not
// an executable file. The installed machine hive names none.
#pragma once

#include "controls/ControlTypes.h"
#include "qap/QapApplicationInfo.h"
#include "qap/ui/QfcDlgSimple.h"

class QLabel;
class QPushButton;

// The version line of an application information: "Версия: 2.1.0 (Сборка: 37) сетевая".
QString ApplicationVersionLine(const IQapApplicationInfo& info);

// The system information tool the machine hive names, when it is an executable file; empty otherwise.
QString SystemInformationProgram();

class TAboutDlg : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* parent = nullptr);
    ~TAboutDlg() override;

    // Stores the handler; the support button is shown exactly when one is set.
    virtual void SetSupportHandler(TNotifyEvent handler);
    // Stores the information and fills the name, version and copyright labels from it; the labels are
    // shown exactly when Info is set. An error of the information passes to the caller.
    virtual void SetApplicationInfo(TIntfPtr<IQapApplicationInfo> info);

    TNotifyEvent OnSupport() const { return FOnSupport; }
    TIntfPtr<IQapApplicationInfo> ApplicationInfo() const { return FApplicationInfo; }

    // Calls the support handler, when set.
    void btnSupportClick();
    // Starts the system information tool; a failure is shown in an error box over the main window.
    void btnSysInfoClick();

    QLabel* imgIcon() const { return FIcon; }
    QLabel* lbAppName() const { return FAppName; }
    QLabel* lbAppVersion() const { return FAppVersion; }
    QLabel* lbCopyright() const { return FCopyright; }
    QPushButton* btnSysInfo() const { return FSysInfo; }
    QPushButton* btnSupport() const { return FSupport; }

protected:
    // The place of the labels above the buttons, which derived boxes rearrange.
    QWidget* ClientArea() const { return FClientArea; }

private:
    TNotifyEvent FOnSupport;
    TIntfPtr<IQapApplicationInfo> FApplicationInfo;

    QWidget* FClientArea;
    QLabel* FIcon;
    QLabel* FAppName;
    QLabel* FAppVersion;
    QLabel* FCopyright;
    QPushButton* FSysInfo;
    QPushButton* FSupport;
};

// The widget over which the platform's message boxes are shown: the main form when the application
// object has one, else none.
QWidget* MainFormWidget();
