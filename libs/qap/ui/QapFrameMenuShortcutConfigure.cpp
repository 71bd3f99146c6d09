/*
 * Lets the user edit menu short-cuts on a working copy. DoLoad walks the menu recursively and
 * makes one record and one tree node per listed item; the node stores the index of its record.
 * Selecting a node loads its record into the editor, the assign button writes the editor's value
 * back after a conflict scan, and DoApply copies the records to the menu items. The root item has
 * to be set before loading.
 */
#include "qap/ui/QapFrameMenuShortcutConfigure.h"

#include "controls/MessageBoxes.h"
#include "qap/ui/QapUiConsts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int RecordRole = Qt::UserRole + 1;

QString StripAmpersands(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The hot-key editor: Backspace or Delete alone empties it, as its clear button does, instead of
// becoming the short-cut; with a modifier they are keys like any other.
class THotKeyEdit : public QKeySequenceEdit {
public:
    explicit THotKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) { setClearButtonEnabled(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Masks out flags such as the keypad modifier, so Delete on the numeric keypad also counts
        // as pressed alone.
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && modifiers == Qt::NoModifier) {
            clear();
            event->accept();
            return;
        }
        QKeySequenceEdit::keyPressEvent(event);
    }
};
} // namespace

TQapMenuShortcutConfigureFrame::TQapMenuShortcutConfigureFrame(QWidget* parent)
    : TSimpleFrame(parent), FMenuLabel(new QLabel(QStringLiteral("Меню:"), ClientPanel())),
      FTree(new QTreeWidget(ClientPanel())),
      FShortcutLabel(new QLabel(QStringLiteral("Текущее сочетание клавиш:"), ClientPanel())),
      FEditor(new THotKeyEdit(ClientPanel())),
      FSave(new QPushButton(QStringLiteral("Назначить..."), ClientPanel())) {
    setObjectName(QStringLiteral("QapMenuShortcutConfigureFrame"));
    resize(359, 400);
    FMenuLabel->setObjectName(QStringLiteral("lbMenuTree"));
    FMenuLabel->setGeometry(0, 0, 359, 14);
    FTree->setObjectName(QStringLiteral("tvMenuTree"));
    FTree->setGeometry(0, 16, 359, 340);
    FTree->setHeaderHidden(true);
    FTree->setIndentation(19);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FShortcutLabel->setObjectName(QStringLiteral("lbItemShortcut"));
    FShortcutLabel->setGeometry(0, 360, 261, 14);
    FEditor->setObjectName(QStringLiteral("hkItemShortcut"));
    FEditor->setGeometry(0, 376, 261, 21);
    // Stays disabled until UpdateEditor finds a leaf selected.
    FEditor->setEnabled(false);
    FSave->setObjectName(QStringLiteral("btnSaveItemShortcut"));
    FSave->setToolTip(QStringLiteral("Назначить горячую клавишу"));
    FSave->setGeometry(264, 374, 93, 25);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateEditor(); });
    connect(FSave, &QPushButton::clicked, this, [this] { btnSaveItemShortcutClick(); });
}

TQapMenuShortcutConfigureFrame::~TQapMenuShortcutConfigureFrame() = default;

// Checks the stored index against FItems, so a node without an index or with a stale one gives
// null. The returned pointer leads into the vector and is valid only until records are added or
// cleared.
TQapMenuShortcutConfigureFrame::TItemData*
TQapMenuShortcutConfigureFrame::NodeData(QTreeWidgetItem* node) const {
    if (node == nullptr)
        return nullptr;
    const QVariant index = node->data(0, RecordRole);
    if (!index.isValid() || index.toInt() < 0 || size_t(index.toInt()) >= FItems.size())
        return nullptr;
    return const_cast<TItemData*>(&FItems[size_t(index.toInt())]);
}

QString TQapMenuShortcutConfigureFrame::NodeText(const QString& caption, TShortCut shortCut) {
    const QString text = StripAmpersands(caption);
    if (shortCut == 0)
        return text;
    return text + QStringLiteral("     [") + ShortCutToText(shortCut) + QLatin1Char(']');
}

void TQapMenuShortcutConfigureFrame::DoLoad() {
    if (!FRootItem)
        throw EAssertionFailed(
            QStringLiteral("Assertion failure (Libs\\Qap\\QapFrameMenuShortcutConfigure)"));
    FTree->setUpdatesEnabled(false);
    // Nodes refer to records by index, so the tree and the records have to be emptied and rebuilt
    // together.
    FTree->clear();
    FItems.clear();
    FillTree(FRootItem, nullptr);
    if (FTree->topLevelItemCount() > 0) {
        FTree->setCurrentItem(FTree->topLevelItem(0));
        FTree->scrollToItem(FTree->topLevelItem(0));
    }
    FTree->setUpdatesEnabled(true);
    // Needed for an empty menu as well: no node becomes current there, and the editor must still
    // be emptied and disabled.
    UpdateEditor();
}

// Adds the items of one menu level below the parent node, or at the top level when it is null, and
// descends into submenus. A skipped item is never descended into, so its whole branch stays out.
void TQapMenuShortcutConfigureFrame::FillTree(QWidget* menu, QTreeWidgetItem* parentNode) {
    for (QAction* child : menu->actions()) {
        if (!child->isVisible() || child->isSeparator() || child->text() == qapuiconsts::SWindowListCaption)
            continue;
        QMenu* submenu = child->menu();
        // An empty submenu counts as a leaf and can therefore be given a short-cut.
        const bool hasChildren = submenu != nullptr && !submenu->actions().isEmpty();
        TItemData data;
        data.Item = child;
        data.Leaf = !hasChildren;
        data.ShortCut = hasChildren ? 0 : KeySequenceToShortCut(child->shortcut());
        FItems.push_back(data);
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(FTree);
        // An index is stored because a later push_back may move the records. The first item gets
        // 0, and if it has a submenu, the first item listed there gets 1, as a parent is recorded
        // before its children.
        node->setData(0, RecordRole, int(FItems.size()) - 1);
        node->setText(0, NodeText(child->text(), data.ShortCut));
        if (hasChildren)
            FillTree(submenu, node);
        node->setExpanded(true);
    }
}

void TQapMenuShortcutConfigureFrame::UpdateEditor() {
    TItemData* data = NodeData(FTree->currentItem());
    if (data != nullptr && data->Leaf) {
        FEditor->setEnabled(true);
        FEditor->setKeySequence(ShortCutToKeySequence(data->ShortCut));
    } else {
        FEditor->setEnabled(false);
        FEditor->setKeySequence(QKeySequence());
    }
}

// Changes the record and the node's text only; the menu item keeps its short-cut until DoApply.
// The node must have a record, as this is not checked here.
void TQapMenuShortcutConfigureFrame::StoreShortCut(QTreeWidgetItem* node, TShortCut shortCut) {
    TItemData* data = NodeData(node);
    data->ShortCut = shortCut;
    node->setText(0, NodeText(data->Item ? data->Item->text() : QString(), shortCut));
}

void TQapMenuShortcutConfigureFrame::btnSaveItemShortcutClick() {
    QTreeWidgetItem* selected = FTree->currentItem();
    TItemData* data = NodeData(selected);
    // Submenus take no short-cut (their editor is disabled).
    if (data == nullptr || !data->Leaf)
        return;
    const TShortCut shortCut = KeySequenceToShortCut(FEditor->keySequence());
    // Clearing is handled before the scan, because 0 is also the value of submenus and of items
    // without a short-cut, and these would all look like conflicts.
    if (shortCut == 0) {
        StoreShortCut(selected, 0);
        return;
    }
    // Searches the whole tree, collapsed branches included, for another holder. If item A has
    // Ctrl+S and it is assigned to B, answering yes sets A to 0 and B to Ctrl+S; answering no
    // leaves both unchanged. The scan ends at the first holder whatever the answer.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        TItemData* other = NodeData(node);
        if (node == selected || other == nullptr || other->ShortCut != shortCut)
            continue;
        const QString caption = other->Item ? other->Item->text() : QString();
        const QString question = qapuiconsts::SShortcutInUse + QLatin1Char('"') + caption + QLatin1Char('"') +
                                 QLatin1Char('\r') + qapuiconsts::SReplaceShortcut;
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes) {
            StoreShortCut(node, 0);
            StoreShortCut(selected, shortCut);
        }
        return;
    }
    StoreShortCut(selected, shortCut);
}

// Writes every leaf, changed or not. Submenu items are left alone, and so are items destroyed
// since loading, whose guarded pointer is null.
bool TQapMenuShortcutConfigureFrame::DoApply() {
    for (const TItemData& data : FItems)
        if (data.Leaf && data.Item)
            data.Item->setShortcut(ShortCutToKeySequence(data.ShortCut));
    return true;
}
