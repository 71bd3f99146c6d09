// The menu short-cut dialog (see TQapMenuShortcutConfigureFrame). Give it the menu's root item with
// SetRootItem before showing it; the caller saves the short-cuts after OK.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

class TQapMenuShortcutConfigureFrame;

class TQapMenuShortcutConfigureDlg : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TQapMenuShortcutConfigureDlg(QWidget* parent = nullptr);

    void SetRootItem(QWidget* rootItem);
    TQapMenuShortcutConfigureFrame* QapMenuShortcutConfigureFrame() const { return FFrame; }

private:
    TQapMenuShortcutConfigureFrame* FFrame;
};
