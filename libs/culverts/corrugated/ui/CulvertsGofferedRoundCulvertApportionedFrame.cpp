/*
 * Builds the choice between two sheet widths, leaving the divider and both options to the shared
 * FillPanel.
 */
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"

#include <QRadioButton>

TGofferedRoundCulvertApportionedFrame::TGofferedRoundCulvertApportionedFrame(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("GofferedRoundCulvertApportionedFrame"), 168,
                        50) { // the designed size, pixels
    pApportioned = AddPanel(QStringLiteral("pApportioned"));
    const std::vector<QRadioButton*> buttons =
        FillPanel(pApportioned, dlApportioned, "dlApportioned", QStringLiteral(" Выберите длину листа: "),
                  {{"rb910", QStringLiteral("910 мм"), 0}, {"rb1170", QStringLiteral("1170 мм"), 1}}, true);
    // The indexes follow the order of the list given to FillPanel, so the list and these lines
    // must change together.
    rb910 = buttons[0];
    rb1170 = buttons[1];
    rb910->setChecked(true);
}
