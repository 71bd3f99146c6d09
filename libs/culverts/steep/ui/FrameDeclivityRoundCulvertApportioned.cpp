/*
 * Builds the controls of the layout dialog's frame and turns the user's selection into numbers.
 * The section choice is read from the tag of the checked radio button, the layout type from the
 * position in the list, so both tags and entry order are part of the answer's meaning.
 */
#include "culverts/steep/ui/FrameDeclivityRoundCulvertApportioned.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/steep/SteepCulvertMessages.h"

#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

TFrameDeclivityRoundCulvertApportioned::TFrameDeclivityRoundCulvertApportioned(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("FrameDeclivityRoundCulvertApportioned"), DesignWidth,
                        DesignHeight) {
    QVBoxLayout* client = ClientColumn();
    client->setContentsMargins(3, 2, 3, 4);
    client->setSpacing(2);

    dlApportionedVariants = new TDividerLabel(ClientPanel());
    dlApportionedVariants->setObjectName(QStringLiteral("dlApportionedVariants"));
    dlApportionedVariants->SetCaption(steepmsg::LayoutVariantsPrompt());
    client->addWidget(dlApportionedVariants);

    pApportionedVariants = new QWidget(ClientPanel());
    pApportionedVariants->setObjectName(QStringLiteral("pApportionedVariants"));
    client->addWidget(pApportionedVariants);
    auto* panel = new QVBoxLayout(pApportionedVariants);
    panel->setContentsMargins(8, 0, 3, 0);
    panel->setSpacing(1);
    // Go by caption and tag here, not by the object names: rbOnlySection302 has tag 0 and the 2.01
    // m caption, rbOnlySection403 has tag 1 and the 3.02 m caption.
    rbOnlySection302 = NewOption(pApportionedVariants, {"rbOnlySection302", steepmsg::OnlySections201(), 0});
    rbOnlySection403 = NewOption(pApportionedVariants, {"rbOnlySection403", steepmsg::OnlySections302(), 1});
    rbOptimal = NewOption(pApportionedVariants, {"rbOptimal", steepmsg::OptimalLayout(), 2});
    for (QRadioButton* button : {rbOnlySection302, rbOnlySection403, rbOptimal})
        panel->addWidget(button);
    rbOptimal->setChecked(true);

    DividerLabel1 = new TDividerLabel(ClientPanel());
    DividerLabel1->setObjectName(QStringLiteral("DividerLabel1"));
    DividerLabel1->SetCaption(steepmsg::LayoutTypePrompt());
    client->addWidget(DividerLabel1);
    cbApportionType = new QComboBox(ClientPanel());
    cbApportionType->setObjectName(QStringLiteral("cbApportionType"));
    // The entry order defines the type number: 1 by sections, 2 by blocks, 3 inclined. Inclined
    // stands last so that removing it leaves the other two numbers unchanged.
    cbApportionType->addItems(
        {steepmsg::SteppedBySections(), steepmsg::SteppedByBlocks(), steepmsg::Inclined()});
    cbApportionType->setCurrentIndex(0);
    cbApportionType->setEnabled(false);
    client->addWidget(cbApportionType);
    client->addStretch();
}

int32_t TFrameDeclivityRoundCulvertApportioned::GetApportionType() const {
    // With no entry selected the index is -1 and the result is 0.
    return cbApportionType->currentIndex() + 1;
}
