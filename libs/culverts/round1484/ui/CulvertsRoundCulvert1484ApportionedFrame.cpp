#include "culverts/round1484/ui/CulvertsRoundCulvert1484ApportionedFrame.h"

#include "controls/QvclDividerLabel.h"

#include <QRadioButton>
#include <QVBoxLayout>

TFrameRoundCulvert1484Apportioned::TFrameRoundCulvert1484Apportioned(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("FrameRoundCulvert1484Apportioned"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
    pApportionedVariants = new QWidget(ClientPanel());
    pApportionedVariants->setObjectName(QStringLiteral("pApportionedVariants"));
    client->addWidget(pApportionedVariants);

    auto* panel = new QVBoxLayout(pApportionedVariants);
    panel->setContentsMargins(3, 4, 3, 4);
    panel->setSpacing(2);
    dlApportionedVariants = new TDividerLabel(pApportionedVariants);
    dlApportionedVariants->setObjectName(QStringLiteral("dlApportionedVariants"));
    dlApportionedVariants->SetCaption(QStringLiteral("Выберите вариант раскладки:"));
    panel->addWidget(dlApportionedVariants);
    auto radio = [&](const char* name, const QString& caption, int32_t tag) {
        auto* button = new QRadioButton(caption, pApportionedVariants);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(TagProperty, tag);
        panel->addWidget(button);
        return button;
    };
    rbOnlySection201 = radio("rbOnlySection201", QStringLiteral("Только секциями 2.01"), 0);
    rbOnlySection403 = radio("rbOnlySection403", QStringLiteral("Только секциями 3.02"), 1);
    rbOptimal = radio("rbOptimal", QStringLiteral("Оптимальный"), 2);
    rbOptimal->setChecked(true);
    panel->addStretch();
}

int32_t TFrameRoundCulvert1484Apportioned::GetCheckedTag() const {
    for (QObject* child : pApportionedVariants->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TagProperty).toInt();
    return -1;
}
