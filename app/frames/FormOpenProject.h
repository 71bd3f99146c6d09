// The "Открыть" window: the project files of one folder with the names stored in them, a preview of the
// selected project as a tree of culverts and variants, and the comment of the selected tree item. It
// answers the chosen file (1), the request for a new project (6) or a cancel (2).
//
// Every file of the folder is loaded to read its name; only the selected row's project stays loaded,
// as the preview tree's project, until another is previewed or the window goes. Files that do not load
// as projects are left out without a word. The projects are loaded only to be looked at: they share one
// constructions library, loaded once per window, and never change the process's display precisions.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSplitter;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCulvertConstructions;
class TCulvertProject;

class TFormOpenProject : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TFormOpenProject(QWidget* parent = nullptr);
    // Frees the previewed project.
    ~TFormOpenProject() override;

    // Lists the folder, then shows the window modally: 1 open FileName(), 6 a new project, 2 cancel.
    int32_t Execute();

    // The selected project file.
    QString FileName() const { return FFileName; }
    // FileName := Name; the folder edit shows Name's folder, or the projects folder when it has none.
    void SetFileName(const QString& name);
    // FileName := Folder + the file part of FileName; the folder edit shows Folder.
    void SetFolder(const QString& folder);

    // The project in File, loaded only to be looked at; null when there is no such file or it does
    // not load.
    std::unique_ptr<TCulvertProject> LoadPreview(const QString& file);
    // Lists the folder of the edit again.
    void RefreshFiles();
    // The preview tree shows Project, which it takes over (the previous one is freed).
    void ShowPreview(std::unique_ptr<TCulvertProject> project);
    // The previewed project (null: none).
    TCulvertProject* Preview() const { return FPreview.get(); }

    // Handlers.
    void BtnChangeDirClick();
    void sgFilesSelectCell(int row);
    void sgFilesDblClick();
    void tvTreeViewChange(QTreeWidgetItem* item);

    QLabel* lDir;
    QLineEdit* eFilePath;
    QToolButton* BtnChangeDir;
    QTableWidget* sgFiles;
    QSplitter* splHorizontal;
    QLabel* dlComments;
    QScrollArea* sbComments;
    QLabel* stComments;
    QWidget* pTreeView;
    QTreeWidget* tvTreeView;
    QSplitter* splVertical;
    QPushButton* btnNew;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The folder of the edit with a trailing "/".
    QString Folder() const;
    void UpdateOk();

    QString FFileName;
    std::unique_ptr<TCulvertProject> FPreview;
    std::shared_ptr<TCulvertConstructions> FLibrary;
    bool FFilling = false;
};
