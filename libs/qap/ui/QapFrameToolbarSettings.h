// The page of the toolbar settings dialog: one checked row per Tag 0 toolbar of a form; applying it
// shows the ticked toolbars and hides the others.
#pragma once

#include "qap/ui/QapFormApp.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;

class TToolbarSettingsFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TToolbarSettingsFrame(QWidget* parent = nullptr);

    // The form whose toolbars are listed; required before loading.
    void SetForm(TAppForm* form) { FForm = form; }
    TAppForm* Form() const { return FForm; }

    QListWidget* ListView() const { return FListView; }
    QPushButton* btnShow() const { return FShow; }
    QPushButton* btnHide() const { return FHide; }
    QPushButton* btnShowAll() const { return FShowAll; }
    // The toolbar of a row.
    QToolBar* RowToolbar(int row) const;

protected:
    void DoLoad() override;
    bool DoApply() override;

private:
    void ListViewChange();
    void ListViewDblClick();
    void SetSelectedChecked(bool checked);

    QPointer<TAppForm> FForm;
    QLabel* FLabel;
    QListWidget* FListView;
    QPushButton* FShow;
    QPushButton* FHide;
    QPushButton* FShowAll;
};
