/*
 * Builds the two-way choice of sheet count for a pipe's ring. The constructor does all the work: a
 * layout places the divider, while the options get fixed positions and carry tags 0 and 1 that
 * identify the answer.
 */
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvert186ApportionedFrame.h"

#include "controls/QvclDividerLabel.h"

#include <QRadioButton>
#include <QVBoxLayout>

TGofferedRoundCulvert186ApportionedFrame::TGofferedRoundCulvert186ApportionedFrame(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("GofferedRoundCulvert186ApportionedFrame"), 168,
                        75) { // the designed size, pixels
    pApportioned = AddPanel(QStringLiteral("pApportioned"));

    // The divider runs along the top; the two options stand where the frame was designed.
    auto* panel = new QVBoxLayout(pApportioned);
    panel->setContentsMargins(0, 0, 0, 0);
    dlApportioned = new TDividerLabel(pApportioned);
    dlApportioned->setObjectName(QStringLiteral("dlApportioned"));
    dlApportioned->SetCaption(QStringLiteral(" Количество листов: "));
    dlApportioned->setFixedHeight(17);
    panel->addWidget(dlApportioned);
    panel->addStretch();
    rbTwo = NewOption(pApportioned, {"rbTwo", QStringLiteral("Из двух листов"), 0});
    // The options are not in the layout, so it never moves them; the lower one ends at 67 of the
    // frame's 75 pixels.
    rbTwo->setGeometry(8, 25, 148, 17);
    rbMany = NewOption(pApportioned, {"rbMany", QStringLiteral("Более двух листов"), 1});
    rbMany->setGeometry(8, 50, 153, 17);
    rbTwo->setChecked(true);
}
