/*
 * Builds the sheet-length choice and, in the derived frame, a corrugation list below it. The base
 * constructor lays out the length controls for both frames, and the derived one then enlarges the
 * frame and adds its own panel. Editing the length or clicking an option leads to the same rule
 * for the cut box, which follows rbCustom. The answer is read back from the checked option's tag,
 * the length and the cut box.
 */
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertSeriesApportionedFrames.h"

#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TGofferedRoundCulvert187ApportionedFrame::TGofferedRoundCulvert187ApportionedFrame(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("GofferedRoundCulvert187ApportionedFrame"), DesignWidth,
                        DesignHeight) {
    pApportioned = AddPanel(QStringLiteral("pApportioned"));
    BuildApportioned(pApportioned);
}

void TGofferedRoundCulvert187ApportionedFrame::BuildApportioned(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(3, 4, 3, 4);
    column->setSpacing(2);
    dlApportioned = new TDividerLabel(panel);
    dlApportioned->setObjectName(QStringLiteral("dlApportioned"));
    dlApportioned->SetCaption(QStringLiteral(" Выберите длину листа (м): "));
    column->addWidget(dlApportioned);

    auto* row = new QHBoxLayout();
    column->addLayout(row);
    rbCustom = new QRadioButton(panel);
    rbCustom->setObjectName(QStringLiteral("rbCustom"));
    // Tags 0 and 1 match gofferedlayout::GivenLength and OptimalLength, so they must change
    // together with that enum.
    rbCustom->setProperty(TagProperty, 0);
    row->addWidget(rbCustom);
    feLengthSegment = new TQVclFloatEdit(panel);
    feLengthSegment->setObjectName(QStringLiteral("feLengthSegment"));
    feLengthSegment->SetMaxValue(13.5);
    feLengthSegment->SetMinValue(0.5);
    feLengthSegment->SetMaxDecLength(16);
    // Set after the limits of 0.5 and 13.5, so the starting length is the largest one allowed.
    feLengthSegment->SetValue(13.5);
    feLengthSegment->setFixedWidth(90);
    row->addWidget(feLengthSegment);
    row->addStretch();
    // The cut option under the length, where its caption has the frame's width.
    auto* cutRow = new QHBoxLayout();
    column->addLayout(cutRow);
    cutRow->addSpacing(20);
    chCut = new QCheckBox(QStringLiteral("Обрезать последнее звено"), panel);
    chCut->setObjectName(QStringLiteral("chCut"));
    // Disabled at first because rbDefault is the option checked below.
    chCut->setEnabled(false);
    cutRow->addWidget(chCut);
    cutRow->addStretch();

    rbDefault = new QRadioButton(QStringLiteral("Оптимальная"), panel);
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbDefault->setProperty(TagProperty, 1);
    rbDefault->setChecked(true);
    column->addWidget(rbDefault);
    column->addStretch();

    // Connected once the initial value stands, so that it checks nothing.
    feLengthSegment->OnChange = [this](QObject*) { feLengthSegmentChange(); };
    // Both buttons are connected, since a radio button that is unchecked by its neighbour sends no
    // clicked signal of its own.
    connect(rbCustom, &QRadioButton::clicked, this, [this] { rbCustomClick(); });
    connect(rbDefault, &QRadioButton::clicked, this, [this] { rbCustomClick(); });
}

double TGofferedRoundCulvert187ApportionedFrame::GetSheetLength() {
    return feLengthSegment->Value();
}

// Choosing rbDefault disables the box but does not clear it, so the tick has a meaning only
// together with the checked option.
bool TGofferedRoundCulvert187ApportionedFrame::GetCutLastLink() const {
    return chCut->isChecked();
}

void TGofferedRoundCulvert187ApportionedFrame::feLengthSegmentChange() {
    // Checking the button in code sends no clicked signal, so the cut box is updated here as well.
    rbCustom->setChecked(true);
    chCut->setEnabled(rbCustom->isChecked());
}

void TGofferedRoundCulvert187ApportionedFrame::rbCustomClick() {
    chCut->setEnabled(rbCustom->isChecked());
}

// ------------------------------------------------------------------------------------------ series 114

TGofferedRoundCulvert114ApportionedFrame::TGofferedRoundCulvert114ApportionedFrame(QWidget* parent)
    : TGofferedRoundCulvert187ApportionedFrame(parent) {
    setObjectName(QStringLiteral("GofferedRoundCulvert114ApportionedFrame"));
    // The base constructor has already sized the frame with its own DesignHeight of 95; here the
    // name means this class's 145, so size and minimum are set again.
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    // The base panel keeps its 95 pixels, which leaves 50 of the 145 for the corrugation panel;
    // that panel also takes any extra height.
    pApportioned->setFixedHeight(TGofferedRoundCulvert187ApportionedFrame::DesignHeight);
    pGoffer = new QWidget(ClientPanel());
    pGoffer->setObjectName(QStringLiteral("pGoffer"));
    ClientColumn()->addWidget(pGoffer, 1);
    auto* column = new QVBoxLayout(pGoffer);
    column->setContentsMargins(3, 4, 3, 4);
    column->setSpacing(4);
    dlGoffer = new TDividerLabel(pGoffer);
    dlGoffer->setObjectName(QStringLiteral("dlGoffer"));
    dlGoffer->SetCaption(QStringLiteral(" Выберите размер гофры (мм): "));
    column->addWidget(dlGoffer);
    cbGoffer = new QComboBox(pGoffer);
    cbGoffer->setObjectName(QStringLiteral("cbGoffer"));
    column->addWidget(cbGoffer);
    column->addStretch();
}
