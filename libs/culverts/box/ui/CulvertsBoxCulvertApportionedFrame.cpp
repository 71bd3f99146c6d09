/*
 * Builds the two radio-button frames for choosing a box culvert layout and reports each choice as
 * the integer tag of the checked button. Both frames take their section options from FillSections,
 * so the tags mean the same in either; the second adds an independent group for the link length.
 * The constructors check a default in each group, so a frame the user leaves untouched still gives
 * a valid answer.
 */
#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The layout options of both builds: only 3.02 m sections, only 4.03 m sections, optimal.
std::vector<QRadioButton*> FillSections(QWidget* panel, TDividerLabel*& label, const QString& caption) {
    // The third value of each entry is the tag that CheckedTag later reports, while the order of
    // the entries decides the indexes by which the constructors pick up the buttons. A reordering
    // here must be matched there.
    return TApportionedFrame::FillPanel(panel, label, "dlApportionedVariants", caption,
                                        {{"rbOnlySection302", QStringLiteral("Только секциями 3.02"), 0},
                                         {"rbOnlySection403", QStringLiteral("Только секциями 4.03"), 1},
                                         {"rbOptimal", QStringLiteral("Оптимальный"), 2}});
}

} // namespace

TFrameBoxCulvertApportioned::TFrameBoxCulvertApportioned(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("FrameBoxCulvertApportioned"), DesignWidth, DesignHeight) {
    pApportionedVariants = AddPanel(QStringLiteral("pApportionedVariants"));
    const std::vector<QRadioButton*> buttons = FillSections(pApportionedVariants, dlApportionedVariants,
                                                            QStringLiteral("Выберите вариант раскладки:"));
    rbOnlySection302 = buttons[0];
    rbOnlySection403 = buttons[1];
    rbOptimal = buttons[2];
    // The default makes an untouched frame answer 2.
    rbOptimal->setChecked(true);
}

int32_t TFrameBoxCulvertApportioned::GetApportionedVariant() const {
    return CheckedTag(pApportionedVariants);
}

TFrameBoxCulvert3Apportioned::TFrameBoxCulvert3Apportioned(QWidget* parent)
    : TApportionedFrame(parent, QStringLiteral("FrameBoxCulvert3Apportioned"), DesignWidth, DesignHeight) {
    // Without spacing the two fixed panel heights, 92 and 66, add up to exactly DesignHeight, 158.
    ClientColumn()->setSpacing(0);
    pApportionedVariants = AddPanel(QStringLiteral("pApportionedVariants"));
    pApportionedVariants->setFixedHeight(92);
    const std::vector<QRadioButton*> buttons =
        FillSections(pApportionedVariants, dlApportionedVariants, QStringLiteral("  Вариант раскладки:"));
    rbOnlySection302 = buttons[0];
    rbOnlySection403 = buttons[1];
    rbOptimal = buttons[2];
    rbOptimal->setChecked(true);
    pSegmentLength = AddPanel(QStringLiteral("pSegmentLength"));
    pSegmentLength->setFixedHeight(66);
    const std::vector<QRadioButton*> lengths =
        FillPanel(pSegmentLength, dlSegmentLength, "dlSegmentLength", QStringLiteral("  Длина звеньев: "),
                  {{"rbLength1", QStringLiteral("Длиной 1 м"), 0},
                   {"rbLength12", QStringLiteral("Длиной 1 и 2 м"), 1}});
    rbLength1 = lengths[0];
    rbLength12 = lengths[1];
    // The two groups sit in separate panels, so checking a length leaves the section choice alone;
    // the untouched frame answers variant 2 and length 0.
    rbLength1->setChecked(true);
}

int32_t TFrameBoxCulvert3Apportioned::GetApportionedVariant() const {
    return CheckedTag(pApportionedVariants);
}

int32_t TFrameBoxCulvert3Apportioned::GetSegmentLength() const {
    return CheckedTag(pSegmentLength);
}
