/*
 * Builds one titled panel of three radio buttons, each carrying the tag of its layout option, and
 * leaves the optimal one checked.
 */
#include "culverts/round1484/ui/CulvertsRoundCulvert1484ApportionedFrame.h"

#include <QRadioButton>

TFrameRoundCulvert1484Apportioned::TFrameRoundCulvert1484Apportioned(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("FrameRoundCulvert1484Apportioned"), 230,
                        92) { // the designed size, pixels
    pApportionedVariants = AddPanel(QStringLiteral("pApportionedVariants"));
    const std::vector<QRadioButton*> buttons =
        FillPanel(pApportionedVariants, dlApportionedVariants, "dlApportionedVariants",
                  QStringLiteral("Выберите вариант раскладки:"),
                  {{"rbOnlySection201", QStringLiteral("Только секциями 2.01"), 0},
                   {"rbOnlySection403", QStringLiteral("Только секциями 3.02"), 1},
                   {"rbOptimal", QStringLiteral("Оптимальный"), 2}});
    // The buttons are taken by position, so these indexes must follow the order of the list above;
    // the tag stays with its button whatever the order.
    rbOnlySection201 = buttons[0];
    rbOnlySection403 = buttons[1];
    rbOptimal = buttons[2];
    rbOptimal->setChecked(true);
}
