#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"

#include "controls/QvclDividerLabel.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TGofferedRoundCulvertApportionedFrame::TGofferedRoundCulvertApportionedFrame(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("GofferedRoundCulvertApportionedFrame"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
    pApportioned = new QWidget(ClientPanel());
    pApportioned->setObjectName(QStringLiteral("pApportioned"));
    client->addWidget(pApportioned);

    auto* panel = new QVBoxLayout(pApportioned);
    panel->setContentsMargins(3, 4, 3, 4);
    panel->setSpacing(2);
    dlApportioned = new TDividerLabel(pApportioned);
    dlApportioned->setObjectName(QStringLiteral("dlApportioned"));
    dlApportioned->SetCaption(QStringLiteral(" Выберите длину листа: "));
    panel->addWidget(dlApportioned);
    auto* row = new QHBoxLayout();
    panel->addLayout(row);
    auto radio = [&](const char* name, const QString& caption, int32_t tag) {
        auto* button = new QRadioButton(caption, pApportioned);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(TagProperty, tag);
        row->addWidget(button);
        return button;
    };
    rb910 = radio("rb910", QStringLiteral("910 мм"), 0);
    rb1170 = radio("rb1170", QStringLiteral("1170 мм"), 1);
    rb910->setChecked(true);
    panel->addStretch();
}

int32_t TGofferedRoundCulvertApportionedFrame::GetCheckedTag() const {
    for (QObject* child : pApportioned->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TagProperty).toInt();
    return -1;
}
