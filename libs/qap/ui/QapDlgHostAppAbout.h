// The about box of an application that hosts plug-ins: the platform's about box with the list of the
// installed modules (name, version line, maker) and a details box for each on a double click. The list
// and its two labels are shown only when the application information is the host's
// (IQapHostApplicationInfo); without them the box is shorter by their height.
#pragma once

#include "qap/QapHostApplicationInfo.h"
#include "qap/ui/QapDlgAbout.h"

#include <vector>

class QLabel;
class QTreeWidget;

class THostAppAboutDlg : public TAboutDlg {
    Q_OBJECT
public:
    explicit THostAppAboutDlg(QWidget* parent = nullptr);
    ~THostAppAboutDlg() override;

    // The inherited step; then HostInfo is Info's host information (none when it offers none), the
    // module list is filled when there is one, and the module controls are shown exactly then, the box
    // growing or shrinking by their height when that changes.
    void SetApplicationInfo(TIntfPtr<IQapApplicationInfo> info) override;
    TIntfPtr<IQapHostApplicationInfo> HostInfo() const { return FHostInfo; }

    // Lists the modules of HostInfo (required: without it the assertion fails). A list without rows
    // is disabled and shows one placeholder row that carries no information.
    virtual void FillModules();
    // Releases every row's information and removes the rows.
    virtual void ClearModules();
    // The details of the selected row's module in an information box; nothing for the placeholder row
    // or without a selection.
    void lvModulesDblClick();

    // The information a row carries (null for the placeholder row or a row index outside the list).
    TIntfPtr<IQapApplicationInfo> RowInfo(int row) const;

    QLabel* lbComponents() const { return FComponents; }
    QTreeWidget* lvModules() const { return FModules; }
    QLabel* lbModulesListInfo() const { return FModulesListInfo; }
    // The panel that holds the three module controls.
    QWidget* ModulesPanel() const { return FModulesPanel; }

private:
    bool ModulesShown() const;
    void ShowModules(bool shown);

    TIntfPtr<IQapHostApplicationInfo> FHostInfo;
    std::vector<TIntfPtr<IQapApplicationInfo>> FRowInfos;

    QWidget* FModulesPanel;
    QLabel* FComponents;
    QTreeWidget* FModules;
    QLabel* FModulesListInfo;
};
