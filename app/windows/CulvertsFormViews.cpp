#include "CulvertsFormViews.h"

#include "controls/CadGrids.h"
#include "orvicad/core/Array.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A read-only sunken text field of the level and hydraulics windows.
QLabel* NewField(QWidget* parent, const char* name) {
    auto* field = new QLabel(parent);
    field->setObjectName(QLatin1String(name));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setMinimumWidth(64);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

// A body of label and field rows, from top to bottom.
QWidget* NewRows(QWidget* owner, const std::vector<std::pair<QString, QLabel**>>& rows,
                 const std::vector<const char*>& names) {
    auto* body = new QWidget(owner);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(4);
    for (size_t i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, body), int(i), 0);
        *rows[i].second = NewField(body, names[i]);
        grid->addWidget(*rows[i].second, int(i), 1);
    }
    grid->setColumnStretch(0, 1);
    return body;
}

} // namespace

QPoint PlaceBeside(const QRect& area, const QSize& size, const QList<QRect>& taken) {
    constexpr int Gap = 8;
    QList<int> xs{area.left() + Gap}, ys{area.top() + Gap};
    for (const QRect& r : taken) {
        xs << r.right() + 1 + Gap;
        ys << r.bottom() + 1 + Gap;
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const QRect inner = area.adjusted(Gap, Gap, -Gap, -Gap);
    for (int y : ys)
        for (int x : xs) {
            const QRect place(QPoint(x, y), size);
            if (!inner.contains(place))
                continue;
            const QRect spaced = place.adjusted(-Gap + 1, -Gap + 1, Gap - 1, Gap - 1);
            if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(spaced); }))
                return place.topLeft();
        }
    return inner.topLeft();
}

// --- TFormViewBase

TFormViewBase::TFormViewBase(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FStatusBar(new QStatusBar(this)),
      FStatusPanel(new QLabel(FStatusBar)) {
    FStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    FStatusBar->setSizeGripEnabled(false);
    // The one panel spans the whole bar, whatever its width.
    FStatusBar->addWidget(FStatusPanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FStatusBar);
}

QString TFormViewBase::StatusText() const {
    return FStatusPanel->text();
}

void TFormViewBase::SetStatusText(const QString& text) {
    FStatusPanel->setText(text);
}

void TFormViewBase::SetBody(QWidget* body) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, body, 1);
}

void TFormViewBase::FitWidth(int width) {
    // The window's own width, or wider when its labels and fields need more: the fields keep the
    // layout's margin from the window's edge.
    const int fitted = std::max(width, minimumSizeHint().width());
    setFixedWidth(fitted);
    resize(fitted, sizeHint().height());
}

void TFormViewBase::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && OnClose)
        OnClose();
}

// --- TFormViewTable

TFormViewTable::TFormViewTable(QWidget* owner) : TFormViewBase(owner) {
    setObjectName(QStringLiteral("FormViewTable"));
    pTableView = new QWidget(this);
    pTableView->setObjectName(QStringLiteral("pTableView"));
    auto* view = new QVBoxLayout(pTableView);
    view->setContentsMargins(8, 8, 8, 8);
    view->setSpacing(0);
    lNoData = new QLabel(QStringLiteral("Нет данных"), pTableView);
    lNoData->setAlignment(Qt::AlignCenter);
    view->addWidget(lNoData, 1);
    hHatTable = new THat(pTableView);
    hHatTable->setObjectName(QStringLiteral("hHatTable"));
    view->addWidget(hHatTable);
    pTable = new QWidget(pTableView);
    pTable->setObjectName(QStringLiteral("pTable"));
    auto* table = new QHBoxLayout(pTable);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    pLeftLine = new QWidget(pTable);
    pLeftLine->setObjectName(QStringLiteral("pLeftLine"));
    pLeftLine->setFixedWidth(2);
    pLeftLine->setAutoFillBackground(true);
    pLeftLine->setPalette(QPalette(Qt::black));
    table->addWidget(pLeftLine);
    cgTable = new TCadGrid(pTable);
    cgTable->setObjectName(QStringLiteral("cgTable"));
    // The header above the grid carries the captions: the grid shows no title row of its own.
    cgTable->SetShowTitles(false);
    cgTable->SetHat(hHatTable);
    table->addWidget(cgTable, 1);
    view->addWidget(pTable, 1);
    SetBody(pTableView);
    resize(759, 200);
    ClearTable();
}

void TFormViewTable::ClearTable() {
    hHatTable->hide();
    pTable->hide();
    lNoData->show();
}

bool TFormViewTable::TableShown() const {
    return !pTable->isHidden();
}

void TFormViewTable::ShowTable(const QString& fileName, const TArray& records, const QString& caption) {
    cgTable->LoadFromFile(fileName);
    // A caption breaks only between its words: a column narrower than a caption's word widens to it.
    hHatTable->WidenColumnsToWords();
    lNoData->hide();
    pTable->show();
    cgTable->RecordArray()->Assign(const_cast<TArray*>(&records));
    // A fixed table: its records and no row to append to.
    cgTable->SetRowCount(cgTable->RowCount() - 1);
    hHatTable->show();
    hHatTable->SetHeight(hHatTable->Height() + 1);
    setWindowTitle(caption);

    // The grid may be as low as one row: its own least height (room for its scroll bars) added to a
    // header of several text lines would pass the heights below, and the layout would then lay the grid
    // over the header, hiding the captions' last lines.
    const int row = cgTable->DefaultRowHeight() + cgTable->GridLineWidth();
    cgTable->setMinimumHeight(row);
    // Client heights: the header's top and height, the rows and the status bar with 30 pixels to spare.
    layout()->activate();
    pTableView->layout()->activate();
    const int hatTop = 8 + pTableView->mapTo(this, QPoint(0, 0)).y();
    const int fixedPart = hatTop + hHatTable->Height() + sbStatusBar()->sizeHint().height() + 30;
    const int minHeight = fixedPart + row;
    const int maxHeight = fixedPart + row * std::min(10, cgTable->RowCount());
    setMinimumHeight(minHeight);
    setMaximumHeight(std::max(minHeight, maxHeight));
    resize(width(), std::max(minHeight, maxHeight));
}

// --- TFormViewHeights

TFormViewHeights::TFormViewHeights(QWidget* owner) : TFormViewBase(owner) {
    setObjectName(QStringLiteral("FormViewHeights"));
    setWindowTitle(QStringLiteral("Проектные отметки, м"));
    SetBody(NewRows(this,
                    {{QStringLiteral("H1 - левой бровки земполотна:"), &stH1},
                     {QStringLiteral("H2 - правой бровки земполотна:"), &stH2},
                     {QStringLiteral("H3 - верха укрепления входа:"), &stH3},
                     {QStringLiteral("H4 - входа:"), &stH4},
                     {QStringLiteral("H5 - русло по оси с уч. стр. подъема:"), &stH5},
                     {QStringLiteral("H6 - выхода:"), &stH6},
                     {QStringLiteral("H7 - низа фундамента входного звена:"), &stH7},
                     {QStringLiteral("H8 - русла с учетом фундамента:"), &stH8},
                     {QStringLiteral("H9 - низа фундамента выходного звена:"), &stH9},
                     {QStringLiteral("ГВВ:"), &stGVV}},
                    {"stH1", "stH2", "stH3", "stH4", "stH5", "stH6", "stH7", "stH8", "stH9", "stGVV"}));
    FitWidth(364);
}

// --- TFormViewHydraulics

TFormViewHydraulics::TFormViewHydraulics(QWidget* owner) : TFormViewBase(owner) {
    setObjectName(QStringLiteral("FormViewHydraulics"));
    setWindowTitle(QStringLiteral("Расчетные гидравлические параметры"));
    SetBody(NewRows(this,
                    {{QStringLiteral("Критическая глубина, м:"), &stCriticalDepth},
                     {QStringLiteral("Глубина в сжатом сечении, м:"), &stCompactSectionDepth},
                     {QStringLiteral("Подпор перед трубой, м:"), &stBackWater},
                     {QStringLiteral("Критический уклон, ‰:"), &stCriticalGradient},
                     {QStringLiteral("Скорость на выходе из трубы, м/с:"), &stOutSpeed},
                     {QStringLiteral("Скорость при критическом уклоне, м/с:"), &stCriticalSpeed}},
                    {"stCriticalDepth", "stCompactSectionDepth", "stBackWater", "stCriticalGradient",
                     "stOutSpeed", "stCriticalSpeed"}));
    FitWidth(372);
}
