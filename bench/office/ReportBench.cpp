// Writing a report table of Rows x 12 columns through the Word and Excel object models and into the
// file (.docx bytes; .xlsx written to a temporary file), at three sizes. The counters give the file
// size; the time should grow in step with the rows.
#include "platform/office/Excel.h"
#include "platform/office/Word.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace office;

namespace {

// The tables of both benchmarks have this width: columns 0, 3, 6 and 9 hold text, the other eight
// numbers.
constexpr int Columns = 12;

// Row and column count from zero here, while the cells of both object models count from one. Row
// 4, column 1 gives 4 * 0.125 + 1 as "1.500".
QString CellText(int row, int column) {
    return column % 3 == 0 ? QStringLiteral("Блок ФБС 24.4.6-%1").arg(row)
                           : QString::number(row * 0.125 + column, 'f', 3);
}

void WordReportTable(benchmark::State& state) {
    const int rows = int(state.range(0));
    qint64 size = 0;
    for (auto _ : state) {
        WordDocument document;
        WordRange place = document.Paragraphs().Add().Range();
        WordTable& table = place.Tables().Add(place, rows + 1, Columns);
        table.Range().Cells().SetVerticalAlignment(word::wdCellAlignVerticalCenter);
        table.Rows().SetAllowBreakAcrossPages(false);
        // The range runs from the first cell of row 1 to its last, so that the heading format
        // falls on that row alone.
        document.Range(table.Cell(1, 1).Range().Start(), table.Cell(1, Columns).Range().End())
            .Rows()
            .SetHeadingFormat(true);
        // Word's border constants are negative and run from wdBorderVertical (-6) to wdBorderTop
        // (-1). The four outer sides, from wdBorderRight (-4) up, get the 1 pt line and the two
        // inner ones 0.25 pt.
        for (int k = word::wdBorderVertical; k <= word::wdBorderTop; ++k)
            table.Borders().Item(k).SetLineWidth(k >= word::wdBorderRight ? word::wdLineWidth100pt
                                                                          : word::wdLineWidth025pt);
        for (int c = 1; c <= Columns; ++c)
            table.Cell(1, c).Range().InsertAfter(QStringLiteral("Графа %1").arg(c));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c)
                table.Cell(r + 2, c + 1).Range().InsertAfter(CellText(r, c));
        // Making the file's bytes is part of the timed pass, so the rate covers both filling the
        // table and serialising it.
        const QByteArray bytes = document.ToDocx();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
    state.counters["rows/s"] =
        benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void ExcelReportBlock(benchmark::State& state) {
    const int rows = int(state.range(0));
    // Made once for all passes, which write to the same path; the folder is removed with its
    // contents when the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.xlsx"));
    qint64 size = 0;
    for (auto _ : state) {
        ExcelApplication application{folder.path()};
        ExcelSheet& sheet = application.Workbooks().Add().Sheets(1);
        sheet.Cells().Font().SetName(QStringLiteral("Arial Cyr"));
        sheet.Cells().Font().SetSize(10);
        ExcelRange block = sheet.Range(sheet.Cells(1, 1), sheet.Cells(rows + 1, Columns));
        for (int k = excel::xlEdgeLeft; k <= excel::xlInsideHorizontal; ++k)
            block.Borders(k).SetWeight(k <= excel::xlEdgeRight ? excel::xlMedium : excel::xlThin);
        for (int c = 1; c <= Columns; ++c)
            sheet.Cells(1, c).SetValue(QStringLiteral("Графа %1").arg(c));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                ExcelRange cell = sheet.Cells(r + 2, c + 1);
                if (c % 3 == 0) {
                    cell.SetValue(CellText(r, c));
                } else {
                    // Numbers go in as doubles, not as CellText's strings, so this format decides
                    // what shows: 1.5 appears as 1.50.
                    cell.SetNumberFormat(QStringLiteral("0.00"));
                    cell.SetValue(r * 0.125 + c);
                }
            }
        // Starts at row 2, so the heading row is left out.
        sheet.Range(sheet.Cells(2, 1), sheet.Cells(rows + 1, Columns)).SetRowHeight(15);
        application.Workbooks().Item(1).WriteFile(path);
        size = QFileInfo(path).size();
    }
    state.counters["bytes"] = double(size);
    state.counters["rows/s"] =
        benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(WordReportTable)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExcelReportBlock)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
