#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvert186ApportionedFrame.h"

#include "controls/QvclDividerLabel.h"

#include <QRadioButton>
#include <QVBoxLayout>

TGofferedRoundCulvert186ApportionedFrame::TGofferedRoundCulvert186ApportionedFrame(QWidget* parent)
    : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("GofferedRoundCulvert186ApportionedFrame"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
    pApportioned = new QWidget(ClientPanel());
    pApportioned->setObjectName(QStringLiteral("pApportioned"));
    client->addWidget(pApportioned);

    // The divider runs along the top; the two options stand where the frame was designed.
    auto* panel = new QVBoxLayout(pApportioned);
    panel->setContentsMargins(0, 0, 0, 0);
    dlApportioned = new TDividerLabel(pApportioned);
    dlApportioned->setObjectName(QStringLiteral("dlApportioned"));
    dlApportioned->SetCaption(QStringLiteral(" Количество листов: "));
    dlApportioned->setFixedHeight(17);
    panel->addWidget(dlApportioned);
    panel->addStretch();
    auto radio = [&](const char* name, const QString& caption, int32_t tag, int y, int width) {
        auto* button = new QRadioButton(caption, pApportioned);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(TagProperty, tag);
        button->setGeometry(8, y, width, 17);
        return button;
    };
    rbTwo = radio("rbTwo", QStringLiteral("Из двух листов"), 0, 25, 148);
    rbMany = radio("rbMany", QStringLiteral("Более двух листов"), 1, 50, 153);
    rbTwo->setChecked(true);
}

int32_t TGofferedRoundCulvert186ApportionedFrame::GetCheckedTag() const {
    for (QObject* child : pApportioned->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TagProperty).toInt();
    return -1;
}
