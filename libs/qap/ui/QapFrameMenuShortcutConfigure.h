// The page of the menu short-cut dialog: the items of a menu as a tree and an editor for the short-cut
// of the selected item, with a check for a short-cut another item already has. The page works on its own
// copy of the short-cuts; applying it (OK) writes them to the menu items, so Cancel changes nothing.
//
// The root item is a widget whose actions are the menu's top items (the form's menu bar, or a menu);
// an item with a submenu holds the submenu's items. Separators, invisible items and the "(Window List)"
// item are not listed, nor anything below them.
#pragma once

#include "qap/ui/QapShortcuts.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QPointer>
#include <vector>

class QAction;
class QKeySequenceEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TQapMenuShortcutConfigureFrame : public TSimpleFrame {
    Q_OBJECT
public:
    // One tree node's record: the short-cut being edited, the menu item, and whether it is a leaf.
    struct TItemData {
        TShortCut ShortCut = 0;
        QPointer<QAction> Item;
        bool Leaf = false;
    };

    explicit TQapMenuShortcutConfigureFrame(QWidget* parent = nullptr);
    ~TQapMenuShortcutConfigureFrame() override;

    // The menu's root item; required before loading.
    void SetRootItem(QWidget* rootItem) { FRootItem = rootItem; }
    QWidget* RootItem() const { return FRootItem; }

    QTreeWidget* tvMenuTree() const { return FTree; }
    QKeySequenceEdit* hkItemShortcut() const { return FEditor; }
    QPushButton* btnSaveItemShortcut() const { return FSave; }

    // The record of a node, null for none.
    TItemData* NodeData(QTreeWidgetItem* node) const;
    // The caption without "&", and "     [short-cut]" after it when the short-cut is not 0.
    static QString NodeText(const QString& caption, TShortCut shortCut);
    // Assigns the editor's short-cut to the selected node (see the source for the conflict check).
    void btnSaveItemShortcutClick();

protected:
    void DoLoad() override;
    bool DoApply() override;

private:
    void FillTree(QWidget* menu, QTreeWidgetItem* parentNode);
    void UpdateEditor();
    void StoreShortCut(QTreeWidgetItem* node, TShortCut shortCut);

    QPointer<QWidget> FRootItem;
    // The records; a node holds its record's index.
    std::vector<TItemData> FItems;
    QLabel* FMenuLabel;
    QTreeWidget* FTree;
    QLabel* FShortcutLabel;
    QKeySequenceEdit* FEditor;
    QPushButton* FSave;
};
