/*
 * Converts cross-section points between text, grid records and TSection objects, with a plain
 * vector of TSectionRec as the common form. Text and grid readers yield such a vector, the writers
 * take one, and the two builders load it into a new TSection and complete it with a point at the
 * axis. The ground builder reads the ends of the design section, so the design section has to
 * exist first. Input that cannot be used raises an Exception instead of giving a partial result.
 */
#include "CrossSectionFiles.h"

#include "CulvertFramesMessages.h"

#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QList>
#include <cmath>

namespace crosssection {

namespace {

// The carriage return counts as blank, so a line from a "\r\n" file, split at "\n", does not keep
// it in its last word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The blank-separated words of a line.
QList<QByteArray> Words(const QByteArray& line) {
    QList<QByteArray> words;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        // Trailing blanks leave start at the end of the line, which must not yield an empty word.
        if (i > start)
            words.append(line.mid(start, i - start));
    }
    return words;
}

// Y at X on the line through A and B (A.X != B.X).
double LevelAt(const TSectionRec& a, const TSectionRec& b, double x) {
    // X may also lie outside A..B; the ground section is extrapolated this way.
    return a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X);
}

TSectionRec Point(double x, double y) {
    TSectionRec rec;
    rec.X = x;
    rec.Y = y;
    return rec;
}

std::unique_ptr<TSection> SectionOf(const std::vector<TSectionRec>& points) {
    auto section = std::make_unique<TSection>();
    section->Update([&] {
        for (const TSectionRec& p : points)
            section->Add(&p);
    });
    return section;
}

} // namespace

std::vector<TSectionRec> ReadText(const QByteArray& bytes, const QString& fileName) {
    std::vector<TSectionRec> points;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QList<QByteArray> words = Words(lines[n]);
        if (words.isEmpty())
            continue;
        TSectionRec rec;
        // The word count is tested first, as the tests after it index up to words[2].
        int32_t code = 0;
        // The numbers are read with "." whatever the locale; a value that is not finite is no point.
        const bool ok = words.size() >= 3 && TryStrToFloat(QString::fromLatin1(words[0]), rec.X) &&
                        TryStrToFloat(QString::fromLatin1(words[1]), rec.Y) &&
                        TryStrToInt(QString::fromLatin1(words[2]), code) && std::isfinite(rec.X) &&
                        std::isfinite(rec.Y);
        // n counts blank lines too, so n + 1 is the line's number in the file.
        if (!ok)
            throw Exception(framemsg::BadTextLine(fileName, int(n + 1)));
        rec.Code = code;
        rec.Tag = 0;
        points.push_back(rec);
    }
    return points;
}

QByteArray WriteText(const std::vector<TSectionRec>& points) {
    QByteArray text;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        // The widths are minimums: a longer number widens its column but stays separated by the
        // blank. Tag and decimals past the second are lost on export.
        text +=
            Format(QStringLiteral("%8.2f %8.2f %4d"), {points[i].X, points[i].Y, points[i].Code}).toLatin1();
    }
    return text;
}

std::vector<TSectionRec> GridPoints(const TArray& records) {
    std::vector<TSectionRec> points(size_t(records.RowCount()));
    // GetRecord fills a TSectionRec directly, so the record sizes must agree before any copying.
    if (records.RecSize() != int32_t(sizeof(TSectionRec)))
        throw Exception(QStringLiteral("Неверная структура записей поперечника"));
    for (int32_t i = 0; i < records.RowCount(); ++i)
        records.GetRecord(i, &points[size_t(i)]);
    return points;
}

void SetGridPoints(TArray& records, const std::vector<TSectionRec>& points) {
    // Checked before Clear, so a grid of another layout keeps its records.
    if (records.RecSize() != int32_t(sizeof(TSectionRec)))
        throw Exception(QStringLiteral("Неверная структура записей поперечника"));
    records.Update([&] {
        records.Clear();
        for (const TSectionRec& p : points)
            records.Add(&p);
    });
}

std::unique_ptr<TSection> BuildDesignSection(const std::vector<TSectionRec>& points) {
    if (points.size() < 4)
        throw Exception(framemsg::FewDesignPoints());
    std::unique_ptr<TSection> section = SectionOf(points);
    // Counted again because points with nearly equal X merge: X of -5, 0, 0.0005 and 5 pass the
    // first test but leave three rows.
    const int32_t count = section->RowCount();
    if (count < 4)
        throw Exception(framemsg::FewDesignPoints());
    // The last point left of the axis, unless a point lies at it.
    int32_t left = -1;
    for (int32_t i = 0; i < count; ++i) {
        const double x = section->GetPoint(i).X;
        if (std::fabs(x) <= AxisTolerance)
            return section;
        if (x < -AxisTolerance)
            left = i;
    }
    if (left < 0)
        throw Exception(framemsg::NoDesignPointLeft());
    if (left + 1 >= count)
        throw Exception(framemsg::NoDesignPointRight());
    // For example, (-4, 10) and (6, 12) give 10 + 2 * 4 / 10 = 10.8 at the axis.
    const TSectionRec axis = Point(0, LevelAt(section->GetPoint(left), section->GetPoint(left + 1), 0));
    section->Add(&axis);
    return section;
}

std::unique_ptr<TSection> BuildGroundSection(const std::vector<TSectionRec>& points, const TSection& design) {
    if (points.size() < 2)
        throw Exception(framemsg::FewGroundPoints());
    std::unique_ptr<TSection> section = SectionOf(points);
    if (section->RowCount() < 2)
        throw Exception(framemsg::FewGroundPoints());
    if (design.RowCount() > 0) {
        const double first = design.GetPoint(0).X;
        const double last = design.GetPoint(design.RowCount() - 1).X;
        const TSectionRec a = section->GetPoint(0), b = section->GetPoint(1);
        // Extended only when the ground stops short of the design. With first = -10, a = (-8, 5)
        // and b = (-4, 6), the new point is at X = -11 with level 5 + 1 * (-3) / 4 = 4.25.
        if (first < a.X) {
            const TSectionRec p = Point(first - 1, LevelAt(a, b, first - 1));
            section->Add(&p);
        }
        // Read anew, since a point added on the left shifts the rows.
        const int32_t n = section->RowCount();
        const TSectionRec y = section->GetPoint(n - 2), z = section->GetPoint(n - 1);
        if (z.X < last) {
            const TSectionRec p = Point(last + 1, LevelAt(y, z, last + 1));
            section->Add(&p);
        }
    }
    const int32_t count = section->RowCount();
    int32_t index = 0;
    while (index < count && section->GetPoint(index).X < -AxisTolerance)
        ++index;
    // No point at or right of the axis, or none left of it.
    if (index == 0 || index == count)
        throw Exception(framemsg::BadGroundSection());
    const TSectionRec right = section->GetPoint(index);
    // right is the first point not left of the axis; if it lies at the axis, it serves as the axis
    // point.
    if (std::fabs(right.X) > AxisTolerance) {
        const TSectionRec axis = Point(0, LevelAt(section->GetPoint(index - 1), right, 0));
        section->Add(&axis);
    }
    return section;
}

double RoadHeight(const TSection& design, int decimals) {
    const int32_t count = design.RowCount();
    if (count == 0)
        return 0;
    // The last point with X below the tolerance (at the axis or left of it).
    int32_t index = 0;
    while (index < count && design.GetPoint(index).X < AxisTolerance)
        ++index;
    if (index == 0)
        throw Exception(framemsg::NoDesignPointLeft());
    const TSectionRec left = design.GetPoint(index - 1);
    double level;
    // Tested before the end of the section, so a design whose last point is at the axis still has
    // a height.
    if (std::fabs(left.X) <= AxisTolerance)
        level = left.Y;
    else if (index == count)
        throw Exception(framemsg::NoDesignPointRight());
    else
        level = LevelAt(left, design.GetPoint(index), 0);
    // RoundTo takes a power of ten, hence the minus: 2 decimals turn 12.346 into 12.35.
    return RoundTo(level, -decimals);
}

} // namespace crosssection
