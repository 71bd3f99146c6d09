/*
 * Stacks option panels in a frame and runs such a frame as a modal dialog. A derived frame adds
 * panels with AddPanel and fills them with FillPanel; CheckedTag later reads the choice from the
 * buttons themselves, so no second copy of it has to be kept in step.
 */
#include "culverts/pages/ApportionedFrame.h"

#include "controls/AlignLayout.h"
#include "controls/QvclDividerLabel.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TApportionedFrame::TApportionedFrame(QWidget* parent, const QString& name, int width, int height)
    : TSimpleFrame(parent) {
    setObjectName(name);
    resize(width, height);
    setMinimumSize(width, height);
    // ClientColumn casts the client panel's layout to QVBoxLayout unchecked, so this layout must
    // stay in place.
    auto* client = new QVBoxLayout(ClientPanel());
    client->setContentsMargins(0, 0, 0, 0);
}

QVBoxLayout* TApportionedFrame::ClientColumn() const {
    return static_cast<QVBoxLayout*>(ClientPanel()->layout());
}

QWidget* TApportionedFrame::AddPanel(const QString& name) {
    auto* panel = new QWidget(ClientPanel());
    panel->setObjectName(name);
    ClientColumn()->addWidget(panel);
    // GetCheckedTag reads this panel, so the order of the AddPanel calls decides which choice it
    // answers.
    if (!FFirstPanel)
        FFirstPanel = panel;
    return panel;
}

int32_t TApportionedFrame::CheckedTag(const QWidget* panel) {
    // Looks at direct children only, so option buttons must have the panel itself as parent, as
    // NewOption gives them.
    for (QObject* child : panel->children())
        if (auto* button = qobject_cast<QRadioButton*>(child); button && button->isChecked())
            return button->property(TagProperty).toInt();
    return -1;
}

QRadioButton* TApportionedFrame::NewOption(QWidget* panel, const Option& option) {
    auto* button = new QRadioButton(option.Caption, panel);
    button->setObjectName(QString::fromLatin1(option.Name));
    button->setProperty(TagProperty, option.Tag);
    return button;
}

std::vector<QRadioButton*> TApportionedFrame::FillPanel(QWidget* panel, TDividerLabel*& label,
                                                        const char* labelName, const QString& caption,
                                                        std::initializer_list<Option> options, bool inRow) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(3, 4, 3, 4);
    column->setSpacing(2);
    label = new TDividerLabel(panel);
    label->setObjectName(QString::fromLatin1(labelName));
    label->SetCaption(caption);
    column->addWidget(label);
    QBoxLayout* buttons = column;
    if (inRow) {
        // The row only arranges the buttons; they remain children of the panel, where CheckedTag
        // finds them.
        buttons = new QHBoxLayout();
        column->addLayout(buttons);
    }
    std::vector<QRadioButton*> result;
    for (const Option& option : options) {
        result.push_back(NewOption(panel, option));
        buttons->addWidget(result.back());
    }
    column->addStretch();
    return result;
}

bool pages::RunLayoutDialog(TSimpleDlg& dialog, QWidget* frame,
                            const std::function<void(TSimpleDlg& dialog)>& created) {
    const QSize frameSize = frame->size();
    dialog.AlignLayout()->AddControl(frame, alClient);
    // The frame keeps its designed height because the dialog's own parts are added to it: a 300 x
    // 200 frame with a 40 high bottom panel and a 2 high line gives 300 x 242.
    dialog.setFixedSize(frameSize.width(), frameSize.height() + dialog.BottomPanel()->height() +
                                               dialog.bvBottomLine()->height());
    if (created)
        created(dialog);
    return dialog.exec() == mrOk;
}
