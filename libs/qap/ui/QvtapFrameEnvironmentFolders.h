// The page of the options dialog with the user's two folders, "Projects" and "Profile", as the family
// application's user environment resolves them. A folder whose text was changed is stored as the
// user's override; the change takes effect at the next start, which the user is told once.
#pragma once

#include "qap/ui/QfcFrameSimple.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDividerLabel;

class TEnvironmentFoldersFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TEnvironmentFoldersFrame(QWidget* parent = nullptr);

    QLineEdit* edProjectsDir() const { return FProjectsDir; }
    QLineEdit* edProfileDir() const { return FProfileDir; }
    QPushButton* btnBrowseProjectsDir() const { return FBrowseProjectsDir; }
    QPushButton* btnBrowseProfileDir() const { return FBrowseProfileDir; }
    TDividerLabel* Divider() const { return FDivider; }

    // The folder chooser starting at the edit's text; a confirmed folder goes into the edit only.
    void btnBrowseProjectsDirClick();
    void btnBrowseProfileDirClick();

protected:
    void DoLoad() override;
    // Stores each folder whose text differs from the current one ("Profile" first, then "Projects");
    // when anything was stored, the restart notice.
    bool DoApply() override;

private:
    TDividerLabel* FDivider;
    QLineEdit* FProjectsDir;
    QLineEdit* FProfileDir;
    QPushButton* FBrowseProjectsDir;
    QPushButton* FBrowseProfileDir;
    QLabel* FNotice;
};
