// The base of the families' layout frames: a simple frame whose client panel holds panels top down, each
// a divider caption over radio buttons that carry their option in the tag property. The checked option
// is read back by its tag.
#pragma once

#include "qap/ui/QfcFrameSimple.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QRadioButton;
class QVBoxLayout;
class TDividerLabel;
class TSimpleDlg;

// No meta-object of its own: the frames' classes are what dialogs and tests look for.
class TApportionedFrame : public TSimpleFrame {
public:
    // The property the radio buttons carry their option in.
    static constexpr const char* TagProperty = "Tag";

    // The tag of the first checked radio button on panel, in control order; -1 when none is checked.
    static int32_t CheckedTag(const QWidget* panel);
    // The same of the frame's first panel.
    int32_t GetCheckedTag() const { return CheckedTag(FFirstPanel); }

    // One radio button of a panel: its object name, caption and tag.
    struct Option {
        const char* Name;
        QString Caption;
        int32_t Tag;
    };

    // A radio button of option on panel (not yet laid out).
    static QRadioButton* NewOption(QWidget* panel, const Option& option);
    // Lays out panel top down: the divider label (named labelName, showing caption) and the options, in a
    // column or in one row under the label, then a stretch. The buttons are returned in order.
    static std::vector<QRadioButton*> FillPanel(QWidget* panel, TDividerLabel*& label, const char* labelName,
                                                const QString& caption, std::initializer_list<Option> options,
                                                bool inRow = false);

protected:
    // Names the frame and gives it its designed size; the client panel gets a column without margins.
    TApportionedFrame(QWidget* parent, const QString& name, int width, int height);

    // The client panel's column.
    QVBoxLayout* ClientColumn() const;
    // A new panel named name at the bottom of the client column.
    QWidget* AddPanel(const QString& name);

private:
    QWidget* FFirstPanel = nullptr;
};

namespace pages {

// Lays Frame over the layout dialog, sizes the dialog to the frame's designed size (read before the
// layout stretches the frame), calls Created with the dialog when set (tests drive it from there) and
// runs it modally; whether it closed with OK.
bool RunLayoutDialog(TSimpleDlg& dialog, QWidget* frame,
                     const std::function<void(TSimpleDlg& dialog)>& created);

} // namespace pages
