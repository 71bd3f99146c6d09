#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"

#include "controls/QvclDividerLabel.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A panel of a divider label and radio buttons (caption, object name, tag) laid out top down; the
// buttons are returned in order.
std::vector<QRadioButton*> FillPanel(QWidget* panel, TDividerLabel*& label, const char* labelName,
                                     const QString& caption,
                                     std::initializer_list<std::tuple<const char*, QString, int32_t>> buttons) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 4, 3, 4);
    layout->setSpacing(2);
    label = new TDividerLabel(panel);
    label->setObjectName(QString::fromLatin1(labelName));
    label->SetCaption(caption);
    layout->addWidget(label);
    std::vector<QRadioButton*> result;
    for (const auto& [name, text, tag] : buttons) {
        auto* button = new QRadioButton(text, panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(TFrameBoxCulvertApportioned::TagProperty, tag);
        layout->addWidget(button);
        result.push_back(button);
    }
    layout->addStretch();
    return result;
}

int32_t CheckedTag(const QWidget* panel) {
    for (QObject* child : panel->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TFrameBoxCulvertApportioned::TagProperty).toInt();
    return -1;
}

// The layout options' captions.
QString OnlySections302() {
    return QStringLiteral("Только секциями 3.02");
}
QString OnlySections403() {
    return QStringLiteral("Только секциями 4.03");
}
QString Optimal() {
    return QStringLiteral("Оптимальный");
}

} // namespace

TFrameBoxCulvertApportioned::TFrameBoxCulvertApportioned(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("FrameBoxCulvertApportioned"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
    pApportionedVariants = new QWidget(ClientPanel());
    pApportionedVariants->setObjectName(QStringLiteral("pApportionedVariants"));
    client->addWidget(pApportionedVariants);
    const std::vector<QRadioButton*> buttons =
        FillPanel(pApportionedVariants, dlApportionedVariants, "dlApportionedVariants",
                  QStringLiteral("Выберите вариант раскладки:"),
                  {{"rbOnlySection302", OnlySections302(), 0},
                   {"rbOnlySection403", OnlySections403(), 1},
                   {"rbOptimal", Optimal(), 2}});
    rbOnlySection302 = buttons[0];
    rbOnlySection403 = buttons[1];
    rbOptimal = buttons[2];
    rbOptimal->setChecked(true);
}

int32_t TFrameBoxCulvertApportioned::GetApportionedVariant() const {
    return CheckedTag(pApportionedVariants);
}

TFrameBoxCulvert3Apportioned::TFrameBoxCulvert3Apportioned(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("FrameBoxCulvert3Apportioned"));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    pApportionedVariants = new QWidget(ClientPanel());
    pApportionedVariants->setObjectName(QStringLiteral("pApportionedVariants"));
    pApportionedVariants->setFixedHeight(92);
    client->addWidget(pApportionedVariants);
    const std::vector<QRadioButton*> buttons =
        FillPanel(pApportionedVariants, dlApportionedVariants, "dlApportionedVariants",
                  QStringLiteral("  Вариант раскладки:"),
                  {{"rbOnlySection302", OnlySections302(), 0},
                   {"rbOnlySection403", OnlySections403(), 1},
                   {"rbOptimal", Optimal(), 2}});
    rbOnlySection302 = buttons[0];
    rbOnlySection403 = buttons[1];
    rbOptimal = buttons[2];
    rbOptimal->setChecked(true);
    pSegmentLength = new QWidget(ClientPanel());
    pSegmentLength->setObjectName(QStringLiteral("pSegmentLength"));
    pSegmentLength->setFixedHeight(66);
    client->addWidget(pSegmentLength);
    const std::vector<QRadioButton*> lengths =
        FillPanel(pSegmentLength, dlSegmentLength, "dlSegmentLength", QStringLiteral("  Длина звеньев: "),
                  {{"rbLength1", QStringLiteral("Длиной 1 м"), 0}, {"rbLength12", QStringLiteral("Длиной 1 и 2 м"), 1}});
    rbLength1 = lengths[0];
    rbLength12 = lengths[1];
    rbLength1->setChecked(true);
}

int32_t TFrameBoxCulvert3Apportioned::GetApportionedVariant() const {
    return CheckedTag(pApportionedVariants);
}

int32_t TFrameBoxCulvert3Apportioned::GetSegmentLength() const {
    return CheckedTag(pSegmentLength);
}
