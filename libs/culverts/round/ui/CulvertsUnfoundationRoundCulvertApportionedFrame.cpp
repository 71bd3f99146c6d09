/*
 * Builds the option frame for the layout of a round pipe without foundation. The constructor makes
 * one panel, fills it with three tagged radio buttons and keeps a pointer to each.
 */
#include "culverts/round/ui/CulvertsUnfoundationRoundCulvertApportionedFrame.h"

#include "culverts/round/RoundCulvertMessages.h"

#include <QRadioButton>

TFrameUnfoundationRoundCulvertApportioned::TFrameUnfoundationRoundCulvertApportioned(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("FrameUnfoundationRoundCulvertApportioned"), 230,
                        92) { // the designed size, pixels
    pApportionedVariants = AddPanel(QStringLiteral("pApportionedVariants"));
    const std::vector<QRadioButton*> buttons =
        FillPanel(pApportionedVariants, dlApportionedVariants, "dlApportionedVariants",
                  roundmsg::UnfoundationLayoutPrompt(),
                  {{"rbOnlySection2", roundmsg::OnlySections2(), 0},
                   {"rbOnlySection3", roundmsg::OnlySections3(), 1},
                   {"rbOptimal", roundmsg::OptimalLayout(), 2}});
    // The indices follow the order of the list above; changing that order alone would bind these
    // names to the wrong options.
    rbOnlySection2 = buttons[0];
    rbOnlySection3 = buttons[1];
    rbOptimal = buttons[2];
    rbOptimal->setChecked(true);
}
