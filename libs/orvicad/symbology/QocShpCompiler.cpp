#include "orvicad/symbology/QocShpCompiler.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/symbology/CadFont.h"
#include "qfc/CodePage.h"
#include "qfc/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Subshapes nested deeper than this are taken as a damaged file.
constexpr size_t kMaxSubshapeDepth = 64;

// The values a font's shapes may run through altogether, subshapes counted each time they are called: a
// fixed allowance plus a multiple of the values the file holds. A real font runs each value once or a
// few times (a subshape shared by some shapes); shapes that call the next one twice, a few dozen times
// over, would run billions of values and make a shape of billions of points.
constexpr int64_t kRunAllowance = int64_t(1) << 18;
constexpr int64_t kRunsPerValue = 64;
// The values one shape may run through, its subshapes included: glyphs run a few hundred, so this only
// stops a shape made of a font's whole allowance, which a text repeating it would draw over and over.
constexpr int64_t kShapeRunAllowance = int64_t(1) << 13;

[[noreturn]] void Damaged() {
    throw ECadError(orvicadmsg::ShpStructure());
}

// Pops the running definition when its run ends, also by an exception.
struct RunningGuard {
    std::vector<const TQocShapeCompilerData*>& running;
    ~RunningGuard() { running.pop_back(); }
};

struct SourceGuard {
    QIODevice*& source;
    ~SourceGuard() { source = nullptr; }
};

} // namespace

TQocShapeCompilerData::TQocShapeCompilerData() : Bytes(std::make_unique<TIntegerArray>()) {}

TShpCompiler::TShpCompiler() : FPointStack(std::make_unique<TPosArray>()) {}

TShpCompiler::~TShpCompiler() = default;

// --- text operations

QStringList TShpCompiler::SplitText(const QString& text, QChar separator) {
    return text.split(separator, Qt::KeepEmptyParts);
}

QString TShpCompiler::StripChar(const QString& text, QChar ch) {
    const QString t = text.trimmed();
    qsizetype first = 0, last = t.size();
    while (first < last && t.at(first) == ch)
        ++first;
    while (last > first && t.at(last - 1) == ch)
        --last;
    return t.mid(first, last - first);
}

int32_t TShpCompiler::HexDigit(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    Damaged();
}

int32_t TShpCompiler::ParseNumber(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i >= text.size())
        Damaged();
    const int64_t base = HexDigit(text.at(i)) == 0 ? 16 : 10;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        value = value * base + HexDigit(text.at(i));
        if (value > int64_t(INT32_MAX) + 1)
            Damaged();
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        Damaged();
    return int32_t(value);
}

int32_t TShpCompiler::AnsiToUnicode(int32_t code) {
    const QString s = ::AnsiToUnicode(QByteArray(1, char(uint8_t(code))));
    return s.isEmpty() ? 32 : s.at(0).unicode();
}

// --- reading

bool TShpCompiler::ReadLine(QString& line) {
    if (!FSource || FSource->atEnd())
        return false;
    QByteArray bytes = FSource->readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = ::AnsiToUnicode(bytes);
    return true;
}

void TShpCompiler::Compile(TCadFont& font, const QString& fileName) {
    font.Clear();
    FShapes.clear();
    FFirstByCode.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    FSource = &file;
    SourceGuard sourceGuard{FSource};

    QString header, line;
    bool found = false;
    while (ReadLine(line)) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u';')) {
            header = t;
            found = true;
            break;
        }
    }
    if (!found)
        throw ECadError(orvicadmsg::ShpFontStructure());
    QString second;
    ReadLine(second);
    second = second.trimmed();

    if (header.startsWith(QLatin1String("*UNIFONT"), Qt::CaseInsensitive))
        FUnicode = true;
    else if (header.startsWith(QLatin1String("*0")))
        FUnicode = false;
    else
        throw ECadError(orvicadmsg::ShpNotAFont());
    if (SplitText(header, u',').size() < 3)
        throw ECadError(orvicadmsg::ShpFontStructure());

    font.SetName(QFileInfo(fileName).completeBaseName());
    font.SetAbove(StrToInt(SplitText(second, u',').at(0).trimmed()));

    while (!FSource->atEnd())
        ReadShape();
    file.close();

    int64_t values = 0;
    for (const auto& data : FShapes)
        values += data->Bytes->RowCount();
    FRunBudget = kRunAllowance + kRunsPerValue * values;

    for (const auto& data : FShapes) {
        FTarget = font.AddShape(data->Code);
        FShapeRunBudget = kShapeRunAllowance;
        Execute(*data);
    }
    FTarget = nullptr;
}

void TShpCompiler::ReadShape() {
    QString line;
    if (!ReadLine(line))
        return;
    const QStringList fields = SplitText(line.trimmed(), u',');
    if (fields.size() < 2)
        return;
    auto data = std::make_unique<TQocShapeCompilerData>();
    int32_t code = 0;
    try {
        code = ParseNumber(StripChar(fields.at(0), u'*'));
    } catch (const ECadError&) {
        code = 0;
    }
    // A shape whose number lies outside the font's range is read (so that its byte lines are not taken
    // for the next shape) and then left out; the rest of the font still compiles.
    const bool outOfRange = code < 0 || code > (FUnicode ? 0xFFFF : 255);
    if (!FUnicode && !outOfRange)
        code = AnsiToUnicode(code);
    data->Code = code;
    int32_t byteCount = 0;
    if (!TryStrToInt(fields.at(1).trimmed(), byteCount))
        byteCount = 0;
    if (fields.size() > 2)
        data->Name = fields.at(2);

    while (data->Bytes->RowCount() != byteCount) {
        QString byteLine;
        // A file that ends inside a shape loses that shape only: the shapes read before it are kept.
        if (!ReadLine(byteLine))
            return;
        const QStringList parts = SplitText(byteLine.trimmed(), u',');
        bool endsWithZero = false;
        for (const QString& part : parts) {
            const QString value = StripChar(StripChar(part, u'('), u')');
            endsWithZero = false;
            if (value.isEmpty())
                continue;
            const int32_t v = ParseNumber(value);
            data->Bytes->AddValue(v);
            endsWithZero = v == 0;
        }
        if (endsWithZero)
            break;
    }
    if (outOfRange)
        return;
    if (!FFirstByCode.contains(data->Code))
        FFirstByCode.insert(data->Code, int32_t(FShapes.size()));
    FShapes.push_back(std::move(data));
}

const TQocShapeCompilerData* TShpCompiler::FindShape(int32_t code) const {
    const auto it = FFirstByCode.constFind(code);
    return it == FFirstByCode.constEnd() ? nullptr : FShapes[size_t(it.value())].get();
}

// --- execution

void TShpCompiler::Execute(TQocShapeCompilerData& data) {
    FPosition = TCadPos{0, 0};
    FScale = 1.0;
    FPenDown = true;
    FSkip = false;
    FPolyline = nullptr;
    FPointStack->Clear();
    Run(data);
    FTarget->SetEnd(FPosition.X, FPosition.Y, FScale);
}

void TShpCompiler::Run(const TQocShapeCompilerData& data) {
    // A subshape that leads back to a definition being run would never end.
    if (std::find(FRunning.begin(), FRunning.end(), &data) != FRunning.end() || FRunning.size() >= kMaxSubshapeDepth)
        Damaged();
    FRunning.push_back(&data);
    RunningGuard guard{FRunning};

    const TIntegerArray& bytes = *data.Bytes;
    const int32_t n = bytes.RowCount();
    int32_t k = 0;
    // Every value run spends one of the font's budget, so that a run stops with the damaged-file error
    // however the subshapes fan out.
    auto spend = [&] {
        if (--FRunBudget < 0 || --FShapeRunBudget < 0)
            Damaged();
    };
    auto arg = [&]() -> int32_t {
        if (k >= n)
            Damaged();
        spend();
        return bytes.GetValue(k++);
    };
    while (k < n) {
        spend();
        const int32_t c = bytes.GetValue(k++);
        const bool skip = FSkip;
        switch (c) {
        case 0:
            continue;
        case 14:
            FSkip = true;
            continue;
        case 1:
            if (!skip)
                FPenDown = true;
            break;
        case 2:
            if (!skip) {
                FPenDown = false;
                FPolyline = nullptr;
            }
            break;
        case 3: {
            const int32_t v = arg();
            if (!skip) {
                if (v == 0)
                    throw Exception(orvicadmsg::FloatDivisionByZero());
                FScale /= v;
            }
            break;
        }
        case 4: {
            const int32_t v = arg();
            if (!skip)
                FScale *= v;
            break;
        }
        case 5:
            if (!skip)
                FPointStack->AddPos(FPosition);
            break;
        case 6:
            if (!skip && FPointStack->RowCount() > 0) {
                const int32_t last = FPointStack->RowCount() - 1;
                const TCadPos p = FPointStack->GetPos(last);
                FPointStack->Delete(last);
                // The pen jumps back: a polyline does not run on from where it was.
                if (!(p == FPosition))
                    FPolyline = nullptr;
                FPosition = p;
            }
            break;
        case 7: {
            const int32_t v = arg();
            if (!skip) {
                const int32_t code = FUnicode ? v : (v >= 0 && v <= 255 ? AnsiToUnicode(v) : -1);
                if (const TQocShapeCompilerData* sub = FindShape(code))
                    Run(*sub);
            }
            break;
        }
        case 8: {
            const int32_t dx = arg();
            const int32_t dy = arg();
            if (!skip)
                Vector(dx, dy);
            break;
        }
        case 9:
            for (;;) {
                const int32_t dx = arg();
                const int32_t dy = arg();
                if (dx == 0 && dy == 0)
                    break;
                if (!skip)
                    Vector(dx, dy);
            }
            break;
        case 10: {
            const int32_t radius = arg();
            const int32_t octants = arg();
            if (!skip) {
                // Widened first: the magnitude of the lowest int32 does not fit an int32.
                const int64_t m = octants < 0 ? -int64_t(octants) : int64_t(octants);
                const int32_t start = int32_t((m >> 4) & 15);
                const int32_t count = int32_t(m & 15);
                const int32_t end = octants > 0 ? start + count : start - count;
                Arc(radius * FScale, start * std::numbers::pi / 4, end * std::numbers::pi / 4);
            }
            break;
        }
        case 11: {
            const int32_t startOffset = arg();
            const int32_t endOffset = arg();
            const int32_t high = arg();
            const int32_t low = arg();
            const int32_t octants = arg();
            if (!skip) {
                // Widened first: the magnitude of the lowest int32 does not fit an int32.
                const int64_t m = octants < 0 ? -int64_t(octants) : int64_t(octants);
                const int32_t start = int32_t((m >> 4) & 15);
                const int32_t count = int32_t(m & 15);
                const int32_t end = octants > 0 ? start + count : start - count;
                Arc((double(high) * 256 + low) * FScale, start * std::numbers::pi / 4 + startOffset * std::numbers::pi / 1024,
                    end * std::numbers::pi / 4 + endOffset * std::numbers::pi / 1024);
            }
            break;
        }
        case 12: {
            const int32_t dx = arg();
            const int32_t dy = arg();
            const int32_t bulge = arg();
            if (!skip)
                BulgeArc(dx, dy, bulge);
            break;
        }
        case 13:
            for (;;) {
                const int32_t dx = arg();
                const int32_t dy = arg();
                if (dx == 0 && dy == 0)
                    break;
                const int32_t bulge = arg();
                if (!skip)
                    BulgeArc(dx, dy, bulge);
            }
            break;
        default:
            if (!skip)
                VectorByte(c);
            break;
        }
        FSkip = false;
    }
}

TShapePointArray* TShpCompiler::CurrentPolyline() {
    if (!FPolyline) {
        FPolyline = FTarget->AddPolyline();
        FPolyline->AddPoint(TShapePoint{FPosition.X, FPosition.Y, 0});
    }
    return FPolyline;
}

void TShpCompiler::SetLastBulge(double bulge) {
    const int32_t last = FPolyline->RowCount() - 1;
    TShapePoint p = FPolyline->GetPoint(last);
    p.Bulge = bulge;
    FPolyline->SetPoint(last, p);
}

void TShpCompiler::Vector(double dx, double dy) {
    const TCadPos to{FPosition.X + dx * FScale, FPosition.Y + dy * FScale};
    if (FPenDown)
        CurrentPolyline()->AddPoint(TShapePoint{to.X, to.Y, 0});
    FPosition = to;
}

void TShpCompiler::VectorByte(int32_t value) {
    const int32_t b = value & 0xFF;
    const double l = (b >> 4) & 15;
    const double h = l / 2;
    static constexpr int8_t kX[16][2] = {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}, {-2, 1},
                                         {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
    const int32_t dir = b & 15;
    // In halves of the length: 2 is L, 1 is L/2.
    Vector(kX[dir][0] * h, kX[dir][1] * h);
}

void TShpCompiler::Arc(double radius, double startAngle, double endAngle) {
    const TCadPos centre{FPosition.X - radius * std::cos(startAngle), FPosition.Y - radius * std::sin(startAngle)};
    const TCadPos end{centre.X + radius * std::cos(endAngle), centre.Y + radius * std::sin(endAngle)};
    if (FPenDown) {
        TShapePointArray* poly = CurrentPolyline();
        if (std::fabs(end.X - FPosition.X) <= CadEpsilon && std::fabs(end.Y - FPosition.Y) <= CadEpsilon) {
            // A full circle: two half circles through the opposite point.
            SetLastBulge(1.0);
            poly->AddPoint(TShapePoint{2 * centre.X - FPosition.X, 2 * centre.Y - FPosition.Y, 1.0});
            poly->AddPoint(TShapePoint{FPosition.X, FPosition.Y, 0});
        } else {
            const double mid = (startAngle + endAngle) / 2;
            const TCadPos m{centre.X + radius * std::cos(mid), centre.Y + radius * std::sin(mid)};
            SetLastBulge(BulgeFromSagitta(FPosition, m, end));
            poly->AddPoint(TShapePoint{end.X, end.Y, 0});
        }
    }
    FPosition = end;
}

void TShpCompiler::BulgeArc(double dx, double dy, double bulge) {
    const TCadPos to{FPosition.X + dx * FScale, FPosition.Y + dy * FScale};
    if (FPenDown) {
        TShapePointArray* poly = CurrentPolyline();
        SetLastBulge(bulge / 127);
        poly->AddPoint(TShapePoint{to.X, to.Y, 0});
    }
    FPosition = to;
}
