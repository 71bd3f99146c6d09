/*
 * Keeps an alignment value beside the edit line and applies its toolkit flags whenever it is set;
 * values other than right and centre fall to left.
 */
#include "controls/QVclEdit.h"

Qt::Alignment ToQtAlignment(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

TQVclEdit::TQVclEdit(QWidget* parent) : QLineEdit(parent) {
    resize(121, 21);
}

void TQVclEdit::SetAlignment(TAlignment value) {
    FAlignment = value;
    setAlignment(ToQtAlignment(value));
}
