/*
 * Builds a scroll area around a label; Qt parenting owns both, so the caller keeps plain pointers
 * and deletes neither.
 */
#include "CommentsArea.h"

#include <QLabel>
#include <QScrollArea>

QScrollArea* NewCommentsArea(QWidget* parent, QLabel*& text) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("sbComments"));
    area->setWidgetResizable(true);
    text = new QLabel(area);
    text->setObjectName(QStringLiteral("stComments"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(text);
    return area;
}
