// INI files and the code table at three sizes: parsing a file of many sections, and loading a code
// table whose codes are all looked up by key.
#include "orvicad/core/IniFile.h"
#include "orvicad/core/SmtCodes.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void IniParseSections(benchmark::State& state) {
    const int sections = int(state.range(0));
    // The text is built once, before the timed loop, so only parsing and one lookup are measured.
    QByteArray text;
    for (int i = 0; i < sections; ++i)
        text += "[Section" + QByteArray::number(i) + "]\r\nCount=1\r\nItem0=value " + QByteArray::number(i) +
                "\r\n";
    for (auto _ : state) {
        const TIniFile ini = TIniFile::FromBytes(text, TIniEncoding::Ansi);
        // Reading a value hands the optimizer a result that depends on the parse; the names differ
        // in case from Section1 and Item0 in the text.
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("section1"), QStringLiteral("item0")));
    }
    state.SetItemsProcessed(state.iterations() * sections);
}
// Each size is four times the last: linear parsing takes about four times as long, quadratic about
// sixteen.
BENCHMARK(IniParseSections)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

void CodeTableLoad(benchmark::State& state) {
    const int codes = int(state.range(0));
    // Must outlive the timed loop, since its destructor deletes the directory and the file in it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Codes.ini"));
    {
        QByteArray text = "[Codes]\r\n";
        // For i = 12 the line is "12=Code 12;10,20,30;5", as 12 % 7 is 5.
        for (int i = 0; i < codes; ++i)
            text += QByteArray::number(i) + "=Code " + QByteArray::number(i) + ";10,20,30;" +
                    QByteArray::number(i % 7) + "\r\n";
        // Leaving this block closes the file, which flushes buffered text before the first load.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            state.SkipWithError("cannot write the code table");
            return;
        }
    }
    for (auto _ : state) {
        TSmtCodes table;
        table.LoadFromIniFile(path);
        benchmark::DoNotOptimize(table.Codes().RowCount());
    }
    state.SetItemsProcessed(state.iterations() * codes);
}
BENCHMARK(CodeTableLoad)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

} // namespace
