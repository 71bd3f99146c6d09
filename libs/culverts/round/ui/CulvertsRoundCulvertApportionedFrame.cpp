/*
 * Builds a caption over three check boxes inside one panel and routes every click to a single
 * handler. The boxes themselves hold the choice; no copy is kept that could fall out of step. The
 * handler ties Control's enabled state to whether at least one box is ticked.
 */
#include "culverts/round/ui/CulvertsRoundCulvertApportionedFrame.h"

#include "culverts/round/RoundCulvertMessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

TFrameRoundCulvertApportioned::TFrameRoundCulvertApportioned(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrameRoundCulvertApportioned"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pApportionedVariants = new QWidget(this);
    pApportionedVariants->setObjectName(QStringLiteral("pApportionedVariants"));
    layout->addWidget(pApportionedVariants);

    auto* panel = new QVBoxLayout(pApportionedVariants);
    panel->setContentsMargins(3, 4, 3, 4);
    panel->setSpacing(2);
    dlApportionedVariants = new QLabel(roundmsg::LayoutChoicePrompt(), pApportionedVariants);
    dlApportionedVariants->setObjectName(QStringLiteral("dlApportionedVariants"));
    panel->addWidget(dlApportionedVariants);
    // Qt parents own the widgets, so the returned pointer must not be deleted by hand.
    auto box = [&](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, pApportionedVariants);
        check->setObjectName(QString::fromLatin1(name));
        check->setChecked(true);
        // The clicked signal does not fire on setChecked, so ticking a box from code leaves
        // Control as it was.
        connect(check, &QCheckBox::clicked, this, [this, check] { CheckBoxClick(check); });
        panel->addWidget(check);
        return check;
    };
    chSection3 = box("chSection3", roundmsg::Sections3());
    chSection401 = box("chSection401", roundmsg::Sections401());
    chSection501 = box("chSection501", roundmsg::Sections501());
    // Takes up spare height, keeping the boxes together at the top.
    panel->addStretch();
}

void TFrameRoundCulvertApportioned::CheckBoxClick(QCheckBox* sender) {
    if (!Control || !sender)
        return;
    Control->setEnabled(chSection3->isChecked() || chSection401->isChecked() || chSection501->isChecked());
}
