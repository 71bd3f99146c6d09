// The options dialog "Настройки": the view settings and the defaults of new projects on the page
// "Общие", the user's folders on "Папки". OK applies the pages (each keeps its values in the per-user
// settings), then tells the views the cross-section background colour now stored through
// CrsBackgroundColorApplied: a CAD view that shows cross-sections connects to it and takes the colour.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <cstdint>

class QTabWidget;
class TCommonEnvironmentPropsFrame;
class TEnvironmentFoldersFrame;
class TEnvironmentProjectDefaultsFrame;

class TFormEnvOptsDlg : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TFormEnvOptsDlg(QWidget* parent = nullptr);

    QTabWidget* pcEnvOpts() const { return FPages; }
    QWidget* tsCommon() const { return FCommonPage; }
    QWidget* tsFolders() const { return FFoldersPage; }
    TCommonEnvironmentPropsFrame* CommonEnvironmentPropsFrame() const { return FCommon; }
    TEnvironmentProjectDefaultsFrame* EnvironmentProjectDefaultsFrame() const { return FDefaults; }
    TEnvironmentFoldersFrame* EnvironmentFoldersFrame() const { return FFolders; }

signals:
    // After every apply: the cross-section background colour of the per-user settings
    // (GetCrsBackgroundColor), red + 256 x green + 65536 x blue.
    void CrsBackgroundColorApplied(int32_t color);

protected:
    // Announces the stored cross-section colour, then the inherited step.
    bool DoApply() override;

private:
    QTabWidget* FPages;
    QWidget* FCommonPage;
    QWidget* FFoldersPage;
    TCommonEnvironmentPropsFrame* FCommon;
    TEnvironmentProjectDefaultsFrame* FDefaults;
    TEnvironmentFoldersFrame* FFolders;
};
