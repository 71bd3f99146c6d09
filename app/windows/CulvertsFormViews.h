// The three result windows of the working window: the table window (works quantities), the design
// levels and the hydraulic parameters of the current variant. Each is a small tool window on top of the
// working window with a one-panel status bar; the working window fills them and hides or shows them with
// its window commands, and learns of a window closed by the user through OnClose.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QStatusBar;
class TArray;
class TCadGrid;
class THat;

// Where a window of Size goes inside Area beside the windows already at Taken: the first place, row by
// row from the top and left to right, that lies inside Area a gap away from its edges and from every taken
// window. Without room it goes to Area's upper-left corner (a gap in).
QPoint PlaceBeside(const QRect& area, const QSize& size, const QList<QRect>& taken);

// The common part: always on top, the status bar with its one panel spanning the whole bar.
class TFormViewBase : public QWidget {
    Q_OBJECT
public:
    explicit TFormViewBase(QWidget* owner);

    QStatusBar* sbStatusBar() const { return FStatusBar; }
    QString StatusText() const;
    void SetStatusText(const QString& text);

    // The user closed the window.
    std::function<void()> OnClose;

protected:
    // Puts the status bar below Body.
    void SetBody(QWidget* body);
    // Fixes the window's width at Width, or at what its contents need when that is more.
    void FitWidth(int width);
    void closeEvent(QCloseEvent* event) override;

private:
    QStatusBar* FStatusBar;
    QLabel* FStatusPanel;
};

// A record table laid out by a table description file, with its header; "Нет данных" without one.
class TFormViewTable : public TFormViewBase {
    Q_OBJECT
public:
    explicit TFormViewTable(QWidget* owner);

    // Hides the header and the table.
    void ClearTable();
    // Shows a copy of Records laid out by the description file FileName with its header, captioned
    // Caption, and sizes the window to show up to ten rows (it may be shrunk to one).
    void ShowTable(const QString& fileName, const TArray& records, const QString& caption);
    bool TableShown() const;

    QWidget* pTableView;
    QLabel* lNoData;
    THat* hHatTable;
    QWidget* pTable;
    QWidget* pLeftLine;
    TCadGrid* cgTable;
};

// The design levels H1 to H9 and the high-water level.
class TFormViewHeights : public TFormViewBase {
    Q_OBJECT
public:
    explicit TFormViewHeights(QWidget* owner);

    QLabel* stH1;
    QLabel* stH2;
    QLabel* stH3;
    QLabel* stH4;
    QLabel* stH5;
    QLabel* stH6;
    QLabel* stH7;
    QLabel* stH8;
    QLabel* stH9;
    QLabel* stGVV;
};

// The hydraulic parameters.
class TFormViewHydraulics : public TFormViewBase {
    Q_OBJECT
public:
    explicit TFormViewHydraulics(QWidget* owner);

    QLabel* stCriticalDepth;
    QLabel* stCompactSectionDepth;
    QLabel* stBackWater;
    QLabel* stCriticalGradient;
    QLabel* stOutSpeed;
    QLabel* stCriticalSpeed;
};
