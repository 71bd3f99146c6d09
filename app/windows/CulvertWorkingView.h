// What the culvert data module asks of the working window: the refreshes of its panel and view windows,
// its CAD view, the status bar, the errors-and-warnings window and the main-parameter edits. The data
// module works without one (no working window yet, or tests): every call is then left out.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TCustomCadView;

// A run of the errors-and-warnings text in one colour (RGB, red in the low byte as the view colours).
struct TInfoRun {
    QString Text;
    int32_t Color = 0;
    bool operator==(const TInfoRun&) const = default;
};
using TInfoText = std::vector<TInfoRun>;

// Colours of the errors-and-warnings text.
inline constexpr int32_t InfoErrorColor = 0x0000FF;
inline constexpr int32_t InfoWarningColor = 0x008000;
inline constexpr int32_t InfoTextColor = 0x000000;

// Status icons of panel 1 of the working window's status bar.
inline constexpr int32_t StatusIconCorrect = 0;
inline constexpr int32_t StatusIconWarnings = 1;
inline constexpr int32_t StatusIconErrors = 2;

class ICulvertWorkingView {
public:
    virtual ~ICulvertWorkingView() = default;

    // Refill the main-parameter panel and the three view windows from the data module's current objects.
    virtual void RefreshMainParams() = 0;
    virtual void RefreshHeights() = 0;
    virtual void RefreshHydraulics() = 0;
    virtual void RefreshEffortTable() = 0;

    // The CAD view the cross-section and position layers are shown in; null when there is none.
    virtual TCustomCadView* CadView() const = 0;

    // Status bar: the icon of panel 1, the hint of panel 1 itself (empty: none of its own), the hint of
    // the status bar (shown exactly when not empty) and the text of panel 2 (the calculation stage).
    virtual void SetStatusIcon(int32_t imageIndex) = 0;
    virtual void SetStatusPanelHint(const QString& hint) = 0;
    virtual void SetStatusBarHint(const QString& hint) = 0;
    virtual void SetStageText(const QString& text) = 0;

    // The errors-and-warnings window: its text, its own status text and whether it is shown.
    virtual void SetInfoText(const TInfoText& text) = 0;
    virtual void SetInfoStatusText(const QString& text) = 0;
    virtual bool InfoVisible() const = 0;
    virtual void SetInfoVisible(bool visible) = 0;

    // The decimals of the channel-level and fill-height edits and of the gradient edit.
    virtual void SetMainParamsDecimals(int32_t elevationDecimals, int32_t gradientDecimals) = 0;
    // When an edit of the window has the focus and a pending typed value, applies it (its exit step)
    // to the current variant, before another variant becomes current.
    virtual void ApplyFocusedEdit() = 0;
    // The project tree's node marks changed (red and bold): the tree is drawn again.
    virtual void RepaintTree() = 0;
    // Disables the window while a modal dialog of a command runs, and enables it again.
    virtual void SetWindowEnabled(bool enabled) { (void)enabled; }
};
