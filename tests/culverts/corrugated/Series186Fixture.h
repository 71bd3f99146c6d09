// The corrugated construction of series 186 over a library made in memory: head rows of fixed values,
// link and end rows whose quantities hold their offset / 100 (end rows of bevelled ends 10 more), element
// pairs with marks of their own, and the element table knowing every mark (the cut marks of a 2.0 m pipe
// with 2.5 mm sheets included).
#pragma once

#include "SeriesFixture.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"
#include "culverts/model/CulvertsLib.h"

#include <QtEndian>
#include <optional>
#include <utility>
#include <vector>

namespace gofferedtest {

class TTest186Variant : public TSeriesVariant<TGofferedRoundCulvertVariant186> {
public:
    using TSeriesVariant<TGofferedRoundCulvertVariant186>::TSeriesVariant;
    // What the frost deepening adds, when set.
    std::optional<double> Deepening;
    double CalcFrostDeepening() override {
        return Deepening ? *Deepening : TGofferedRoundCulvertVariant186::CalcFrostDeepening();
    }
    void ForcePitWidth(double value) { FPitWidth = value; }
};

class TTest186Construction : public TGofferedRoundCulvertConstruction186 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTest186Variant>(owner);
    }
};

// A series-186 head row of N pipes of D: 6 sheets round a ring, level line 0.4, spacing D + 0.6, outer
// width 6.0, album cushion 4.0 wide and Cushion thick, head height 0.5, backfill 0.3 + 0.2, head width
// 3.5, head dimensions 2.1, 1.2, 0.9, 1.6, 2 blocks, footings 1.8 (screen block) and 3.0 (plug).
inline QByteArray Head186Row(int32_t holes, double d, double cushion = 0.4) {
    QByteArray row = PatternRow(152);
    auto put = [&](int32_t at, double value) { qToLittleEndian<double>(value, row.data() + at); };
    qToLittleEndian<int32_t>(holes, row.data());
    put(4, d);
    qToLittleEndian<int32_t>(6, row.data() + 12);
    put(24, 0.4);
    put(36, d + 0.6);
    put(44, 6.0);
    put(52, 4.0);
    put(60, cushion);
    put(68, 0.5);
    put(76, 0.3);
    put(84, 0.2);
    put(92, 3.5);
    put(100, 2.1);
    put(108, 1.2);
    put(116, 0.9);
    put(124, 1.6);
    qToLittleEndian<int32_t>(2, row.data() + 132);
    put(136, 1.8);
    put(144, 3.0);
    return row;
}

// Element pairs (15-character mark, int32 count) from First on.
inline void Put186Pairs(QByteArray& row, int32_t first, const std::vector<std::pair<QString, int32_t>>& pairs) {
    for (size_t j = 0; j < pairs.size(); ++j) {
        const int32_t at = first + 19 * int32_t(j);
        std::fill(row.begin() + at, row.begin() + at + 15, '\0');
        StrToCharField(pairs[j].first, reinterpret_cast<uint8_t*>(row.data()) + at, 15);
        qToLittleEndian<int32_t>(pairs[j].second, row.data() + at + 15);
    }
}

// A keyed row of Size bytes carrying 20 m at 12 and 20: every double from 28 up to Last holds its offset /
// 100 plus Plus.
inline QByteArray Quantities186Row(int32_t size, int32_t holes, double d, int32_t last, double plus) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(d, row.data() + 4);
    qToLittleEndian<double>(20.0, row.data() + 12);
    qToLittleEndian<double>(20.0, row.data() + 20);
    for (int32_t at = 28; at <= last; at += 8)
        qToLittleEndian<double>(at / 100.0 + plus, row.data() + at);
    return row;
}

// A link row: sheets of Thickness mm; pairs ЛС2 2, ЛС3 3, Б3 24, Б2 20, Г3 24, a blank pair of count 0,
// Ш3 24, П 1.
inline QByteArray Link186Row(int32_t holes, double d, double thickness) {
    QByteArray row = Quantities186Row(260, holes, d, 100, 0);
    qToLittleEndian<double>(thickness, row.data() + 28);
    Put186Pairs(row, 108,
                {{"ЛС2", 2}, {"ЛС3", 3}, {"Б3", 24}, {"Б2", 20}, {"Г3", 24}, {"", 0}, {"Ш3", 24}, {"П", 1}});
    return row;
}

// An end row (bevelled: quantities 10 more and sheets ТЛ2С, ТЛ3С): pairs ТЛ2 2, ТЛ3 3, Б3 16, Б2 12,
// Г3 16, Г2 12, БМ 12, БЭ-1 1, БЭ-2 1, БФ 2, БП 2, ЗЭ 1.
inline QByteArray End186Row(int32_t holes, double d, bool bevelled) {
    QByteArray row = Quantities186Row(368, holes, d, 132, bevelled ? 10 : 0);
    const QString s = bevelled ? QStringLiteral("С") : QString();
    Put186Pairs(row, 140,
                {{"ТЛ2" + s, 2}, {"ТЛ3" + s, 3}, {"Б3", 16}, {"Б2", 12}, {"Г3", 16}, {"Г2", 12}, {"БМ", 12},
                 {"БЭ-1", 1}, {"БЭ-2", 1}, {"БФ", 2}, {"БП", 2}, {"ЗЭ", 1}});
    return row;
}

inline QByteArray Element186Row(const QString& mark) {
    QByteArray row(70, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(row.data());
    StrToCharField(mark, bytes, 16);
    StrToCharField(QStringLiteral("150х2"), bytes + 16, 24);
    StrToCharField(QStringLiteral("Ст3"), bytes + 40, 18);
    qToLittleEndian<double>(10.0, bytes + 58);
    return row;
}

// The ordinary kind: one, two and three pipes of 1.0, 1.2, 1.5, 2.0 and 2.5 m (sheets 2.0 mm, 2.5 mm
// for 2.0 m and 3.0 mm for 2.5 m); the northern kind: the head row of one pipe of 2.0 m with an album
// cushion of 0.6 m; the element table.
inline void Fill186Library(TGofferedRoundCulvertConstruction186& c) {
    namespace g = gofferedguids;
    std::vector<QByteArray> heads, links, even, odd;
    for (int32_t n : {1, 2, 3})
        for (double d : {1.0, 1.2, 1.5, 2.0, 2.5}) {
            heads.push_back(Head186Row(n, d));
            links.push_back(Link186Row(n, d, d == 2.0 ? 2.5 : d == 2.5 ? 3.0 : 2.0));
            even.push_back(End186Row(n, d, false));
            odd.push_back(End186Row(n, d, true));
        }
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    AddGroup(*pipes, g::EvenEnds, 368, even);
    AddGroup(*pipes, g::OddEnds, 368, odd);
    AddGroup(*kind, g::Foundations, 260, links);
    AddGroup(*kind, g::Heads, 152, heads);
    auto* northern = AddGroup(c, g::NorthernKind);
    AddGroup(*northern, g::Heads, 152, {Head186Row(1, 2.0, 0.6)});
    std::vector<QByteArray> elements;
    for (const char* mark : {"ЛС2", "ЛС3", "Б3", "Б2", "Г3", "Ш3", "П", "ТЛ2", "ТЛ3", "ТЛ2С", "ТЛ3С", "Г2", "БМ",
                             "БЭ-1", "БЭ-2", "БФ", "БП", "ЗЭ", "1-1.20.25", "1-2.20.25", "2-1.20.25", "2-2.20.25"})
        elements.push_back(Element186Row(QString::fromUtf8(mark)));
    AddGroup(c, g::Blocks, 70, elements);
}

} // namespace gofferedtest
