#include "culverts/round/ui/CulvertsUnfoundationRoundCulvertApportionedFrame.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/round/RoundCulvertMessages.h"

#include <QRadioButton>
#include <QVBoxLayout>

TFrameUnfoundationRoundCulvertApportioned::TFrameUnfoundationRoundCulvertApportioned(QWidget* parent)
    : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("FrameUnfoundationRoundCulvertApportioned"));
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
    dlApportionedVariants->SetCaption(roundmsg::UnfoundationLayoutPrompt());
    panel->addWidget(dlApportionedVariants);
    auto radio = [&](const char* name, const QString& caption, int32_t tag) {
        auto* button = new QRadioButton(caption, pApportionedVariants);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(TagProperty, tag);
        panel->addWidget(button);
        return button;
    };
    rbOnlySection2 = radio("rbOnlySection2", roundmsg::OnlySections2(), 0);
    rbOnlySection3 = radio("rbOnlySection3", roundmsg::OnlySections3(), 1);
    rbOptimal = radio("rbOptimal", roundmsg::OptimalLayout(), 2);
    rbOptimal->setChecked(true);
    panel->addStretch();
}

int32_t TFrameUnfoundationRoundCulvertApportioned::GetCheckedTag() const {
    for (QObject* child : pApportionedVariants->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TagProperty).toInt();
    return -1;
}
