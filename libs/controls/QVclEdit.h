// An edit box with a text alignment.
#pragma once

#include "controls/ControlTypes.h"

#include <QLineEdit>

class TQVclEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQVclEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

private:
    TAlignment FAlignment = taLeftJustify;
};

// The toolkit alignment of a text alignment (vertically centred).
Qt::Alignment ToQtAlignment(TAlignment alignment);
