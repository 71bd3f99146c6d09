// The main window of the culvert program: the MDI frame in which the working window opens, with the
// menu bar, the standard tool bar and the tool bar "Управление объектами" whose two combo boxes choose
// the current culvert and variant. It owns the project's file name and the modified state (the project
// counts as modified exactly while the save command is enabled), runs the wizard for the data module's
// new-project, new-culvert and new-variant requests, opens and saves project files, asks to save
// before the project is replaced or the program closes, answers the start message and the automation
// object's wizard request, and locks its menus while a parameter page picks a point.
//
// It installs itself as the data module's dialogs (ICulvertDialogs) and as the point pick's lock.
#pragma once

#include "CulvertDialogs.h"
#include "qap/ui/QapFormAppMain.h"

#include <QPointer>
#include <functional>

class QComboBox;
class TCulvertCadViewForm;
class TDMCulverts;

// The automation object's request to run the wizard on a variant (WParam: the TCulvertVariant).
inline constexpr uint32_t WM_EDITVARIANT = 0x42F;

class TCulvertAppMainForm : public TAppMainForm, public ICulvertDialogs {
    Q_OBJECT
public:
    // DM: the data module whose events the window answers and whose project it makes empty and active.
    explicit TCulvertAppMainForm(TDMCulverts* dm, QWidget* owner = nullptr);
    ~TCulvertAppMainForm() override;

    // The project file name (empty: the project has no file yet) and the caption that shows it.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& name);
    bool IsModified() const;
    // Whether the window has been closed (the program is ending).
    bool Closed() const { return FClosed; }
    void SetModified(bool value);

    // The wizard flows.
    void NewProject(TCulvertProject* project);
    void NewCulvert(TCulvertProject* project);
    void NewCulvertVariant(TCulvertProject* project, TCulvert* culvert);

    // The save prompt before the project is replaced: false when the flow stops (Cancel, or a save
    // that was cancelled or failed).
    bool SaveChanges();
    // Save and Save As; false when nothing was saved (cancelled or failed; a failure is reported).
    bool ProjectSave();
    bool ProjectSaveAs();
    // The open command.
    void ProjectOpen();
    // The name Save As proposes for a project without a file: the projects folder and the project's
    // name with every blank, '"', '*', '.', '/', ':', '<', '>', '?', '\' and '|' made '_', then ".vtc".
    static QString ProposedFileName(const QString& projectsFolder, const QString& projectName);

    // The menus, tool bars and window items that a point pick hides (true) and shows again (false).
    void LockMenus(bool locked);
    bool MenusLocked() const { return FMenusLocked; }

    // Both combo boxes refilled from Project (the project opened), then its first culvert and variant
    // made current and the project not modified.
    void FillCombos(TCulvertProject* project);
    // The user's choice in the culvert and the variant combo box.
    void tbiCBCulvertsChange();
    void tbiCBCulvertVariantsChange();

    // The working window: the one inside this window, null when it was closed; CreateWorkingWindow
    // makes it (maximised) when there is none.
    TCulvertCadViewForm* WorkingWindow() const { return FWorkingWindow; }
    TCulvertCadViewForm* CreateWorkingWindow();

    // Help and service items.
    void miDocumentationClick();
    void actHelpWhatsNewExecute();
    void miHelpContentsClick();
    void miSupportClick();
    void miQuestionsClick();
    void miSettingsClick();

    // --- ICulvertDialogs
    void EditProject(TCulvertProject* project, int32_t mode) override;
    void EditCulvert(TCulvert* culvert, int32_t mode) override;
    void EditVariant(TCulvertVariant* variant, int32_t mode) override;
    void CloneCulvert(TCulvertProject* project, TCulvert* culvert) override;
    void CloneVariant(TCulvert* culvert, TCulvertVariant* variant) override;
    int32_t ExecuteOpenProject(const QString& fileName, QString& chosen) override;
    int32_t ExecuteNewProject(TCulvertProject* project) override;
    void ShowConstructionsLibrary() override;
    QString MainFileName() const override { return FFileName; }
    void SetMainFileName(const QString& fileName) override { SetFileName(fileName); }
    bool AskSaveChanges() override { return SaveChanges(); }

    // Called once the window has closed for good (the program's loop ends on it).
    std::function<void()> OnClosed;

    QAction* actProjectSaveAs;
    QAction* actHelpWhatsNew;
    QMenu* miView;
    QMenu* miCulvert;
    QMenu* miService;
    QToolBar* tbCulverts;
    QComboBox* tbiCBCulverts;
    QComboBox* tbiCBCulvertVariants;

protected:
    // WM_USER: the start message; WM_EDITVARIANT: the automation object's wizard request.
    void HandleMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
    // The save question while the window is shown and the project modified.
    void DoClose(TCloseAction& Action) override;
    void FormClosed() override;
    TAboutDlg* CreateAboutDialog() override;

private:
    void CreateMenus();
    void BindDataModule();
    void StartMessage();
    // The open-project window's result 1 and 6 (shared by start-up and the open command).
    void OpenChosen(const QString& chosen);
    void MakeFirstCurrent(TCulvertProject* project);
    void FillVariantCombo();
    void SetWorkingWindowEnabled(bool enabled);
    // Opens a document of the installation; false when the desktop could not open it.
    static bool OpenDocument(const QString& fileName);
    // The address of the help menu's web item Name from the machine hive, else Default.
    QString HelpAddress(const QString& name, const QString& defaultValue) const;

    QPointer<TDMCulverts> FDM;
    QPointer<TCulvertCadViewForm> FWorkingWindow;
    QString FFileName;
    bool FMenusLocked = false;
    QList<QAction*> FViewWindowItems;
    ICulvertDialogs* FPreviousDialogs = nullptr;
    bool FClosed = false;
};
