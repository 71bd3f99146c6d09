// The 3D model file of a road pipe of series 1484: the laid-out precast elements (end links, head walls,
// pipe links and the blocks under them) placed in the pipe's frame, each naming by its mark a model of the
// outside 3D models' library through the construction's block identifier. The text is JSON in UTF-8
// (tabs, CR LF); the file is made whole in memory and then put in place through a temporary file.
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/Round1484Model3DText.h"
#include "qfc/Exception.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// One placed element.
struct TElement {
    QString Mark;
    double X, Y, Z;
    bool Reversed; // ox [-1.0, 0.0, 0.0]
    bool Axis;     // a single element on the axis: its z is the fixed text 0.0
};

using round1484pairs::LeftOfPair;
using round1484pairs::RightOfPair;

} // namespace

bool round1484pairs::IsPairMark(const QString& mark) {
    return mark.size() > 2 && mark.endsWith(QStringLiteral("пл"));
}

QString round1484pairs::RightOfPair(const QString& mark) {
    return mark.chopped(std::min<qsizetype>(2, mark.size())) + QStringLiteral("п");
}

QString round1484pairs::LeftOfPair(const QString& mark) {
    return RightOfPair(mark).chopped(1) + QStringLiteral("л");
}

void TRoundCulvertVariant1484::Make3DModel(const QString& fileName) {
    if (IsRailway() || IsReconstruction())
        NotSupportedForStandard();

    // Everything is looked up before the file is touched.
    TLibraryRow f(FoundationTableRowSize());
    FindFoundationRecord(f);
    const bool outletFirst = GetGradient() > 0;
    const int32_t firstHead = outletFirst ? FOutletHeadType : FInletHeadType;
    const int32_t secondHead = outletFirst ? FInletHeadType : FOutletHeadType;
    TLibraryRow p1(PipeTableRowSize());
    FindPipeRecord(p1, firstHead);
    TLibraryRow p2(PipeTableRowSize());
    FindPipeRecord(p2, secondHead);
    TLibraryRow h1(HeadRowSize());
    FindHeadRecord(h1, firstHead, true);
    TLibraryRow h2(HeadRowSize());
    FindHeadRecord(h2, secondHead, true);
    const double spacing = h1.Double(FBasisType == 3 ? 60 : 52);
    // The top of each head wall's body, where the second portal block (the cornice of the 2 m pipe's
    // head) stands.
    const double wallTop1 = h1.Double(28), wallTop2 = h2.Double(28);
    const double wallSpacing = HeadField(firstHead, WallSpacing);
    const double setback = HeadField(firstHead, Setback);
    const double y2 = HeadField(secondHead, WallSpacing);
    const int32_t n = FHoleCount;
    const double g = GetJointGap();
    const double t = GetWallThickness();
    const bool founded1 = FBasisType == 1;
    const bool large = FHoleHeight > 0.999;

    auto mark = [](const TLibraryRow& row, int32_t offset) {
        return PrecastBlockMark(row.Bytes().constData() + offset);
    };
    auto count = [](const TLibraryRow& row, int32_t offset) { return row.Int32(offset + 15); };

    std::vector<TElement> elements;
    auto place = [&](const QString& m, double x, double y, double z, bool reversed) {
        elements.push_back({m, x, y, z, reversed, false});
    };
    auto placeOnAxis = [&](const QString& m, double x, bool reversed) {
        elements.push_back({m, x, 0, 0, reversed, true});
    };
    // Z of each pipe line: from (n - 1)·spacing / 2 down by the spacing.
    std::vector<double> lines;
    for (int32_t k = 0; k < n; ++k)
        lines.push_back((n - 1) * spacing / 2 - k * spacing);

    // Every element stands where the longitudinal section draws its block: the head block (or the slope
    // cone) lies before the portal, so the portal stands one setback from the pipe's end, whatever the
    // diameter.
    double x = -GetInletEndOffset() + setback;
    // The first head.
    if (large) {
        const double w = wallSpacing / 2;
        for (int32_t entry : {365, 384}) {
            if (entry == 384 && count(p1, 384) <= 0)
                continue;
            place(RightOfPair(mark(p1, entry)), x, 0, -w, true);
            place(LeftOfPair(mark(p1, entry)), x, 0, w, true);
        }
        for (double q : lines) {
            place(mark(p1, 327), x, 0, -q, false);
            if (count(p1, 346) > 0)
                place(mark(p1, 346), x, wallTop1, -q, false);
        }
        x += 0.36;
    } else {
        if (n == 1) {
            placeOnAxis(mark(p1, 327), x, false);
        } else {
            const double w = (n - 1) * spacing / 2;
            place(RightOfPair(mark(p1, 327)), x, 0, -w, false);
            place(LeftOfPair(mark(p1, 327)), x, 0, w, false);
            if (n == 3)
                placeOnAxis(mark(p1, 346), x, false);
        }
        x += 0.15;
    }
    if (firstHead == 1) {
        for (double q : lines) {
            place(mark(p1, 308), x, 0, q, false);
            if (founded1)
                place(mark(p1, 403), x, -(t + 0.01), q, false);
        }
        x += 1.32 + g;
    }

    // The sections, kind by kind.
    int32_t n1 = 0, n2 = 0, n3 = 0;
    for (const TCulvertSegment& s : FSegments) {
        const double length = std::fabs(s.Length);
        if (std::fabs(length - 1.0) <= 0.001)
            n1 += s.Count;
        else if (std::fabs(length - 2.01) <= 0.001)
            n2 += s.Count;
        else if (std::fabs(length - 3.02) <= 0.001)
            n3 += s.Count;
    }
    for (int32_t i = 0; i < n1; ++i) {
        for (double q : lines)
            place(mark(f, 252), x, 0, q, false);
        x += 1.0 + g;
    }
    for (int32_t i = 0; i < n2; ++i) {
        for (double q : lines) {
            place(mark(f, 271), x, 0, q, false);
            place(mark(f, 271), x + 1.01, 0, q, false);
            if (founded1)
                place(mark(f, 290), x, -(t + 0.01), q, false);
        }
        x += 2.01 + g;
    }
    for (int32_t i = 0; i < n3; ++i) {
        for (double q : lines) {
            place(mark(f, 309), x, 0, q, false);
            place(mark(f, 309), x + 1.01, 0, q, false);
            place(mark(f, 309), x + 2.02, 0, q, false);
            if (founded1)
                place(mark(f, 328), x, -(t + 0.01), q, false);
        }
        x += 3.02 + g;
    }

    // The second head. A raised head's link ends 1.32 m on; its wall stands a joint after it, as after
    // the last section of a normal head.
    if (secondHead == 1) {
        x += 1.32;
        for (double q : lines) {
            place(mark(p2, 308), x, 0, q, true);
            if (founded1)
                place(mark(p2, 403), x, -(t + 0.01), q, true);
        }
        x += g;
    }
    if (!large) {
        x += 0.15 - g;
        if (n == 1) {
            placeOnAxis(mark(p2, 327), x, true);
        } else {
            const double w = (n - 1) * spacing / 2;
            place(RightOfPair(mark(p2, 327)), x, 0, w, true);
            place(LeftOfPair(mark(p2, 327)), x, 0, -w, true);
            if (n == 3)
                placeOnAxis(mark(p2, 346), x, true);
        }
    } else {
        x += 0.36 - g;
        for (double q : lines) {
            place(mark(p2, 327), x, 0, q, true);
            if (count(p2, 346) > 0)
                place(mark(p2, 346), x, wallTop2, q, true);
        }
        // The wings stand at the wall's outer face and run outwards, downstream: the first head's wings
        // turned half round, as the whole second head is, face forwards again.
        const double w = y2 / 2;
        for (int32_t entry : {365, 384}) {
            if (entry == 384 && count(p2, 384) <= 0)
                continue;
            place(RightOfPair(mark(p2, entry)), x, 0, w, false);
            place(LeftOfPair(mark(p2, entry)), x, 0, -w, false);
        }
    }

    // The text.
    using round1484model::JsonString;
    using round1484model::Number;
    const double i = GetGradient() / 1000;
    const double c = 1 / std::sqrt(i * i + 1);
    const double s = i * c;
    QString text;
    auto line = [&](const QString& l) { text += l + QStringLiteral("\r\n"); };
    line(QStringLiteral("{"));
    line(QStringLiteral("\t\"description\": \"\","));
    line(QStringLiteral("\t\"position\": [null,null,%1],").arg(Number(GetChannel())));
    line(QStringLiteral("\t\"items\": {"));
    line(QStringLiteral("\t\t\"group\": {"));
    line(QStringLiteral("\t\t\t\"description\": %1,").arg(JsonString(Name())));
    line(QStringLiteral("\t\t\t\"position\": [0.0, 0.0, 0.0],"));
    line(QStringLiteral("\t\t\t\"ox\": [%1, 0.0,%2],").arg(Number(c), Number(s)));
    line(QStringLiteral("\t\t\t\"oy\": [%1, 0.0,%2],").arg(Number(-s), Number(c)));
    line(QStringLiteral("\t\t\t\"items\": {"));
    std::vector<QString> models;
    for (size_t k = 0; k < elements.size(); ++k) {
        const TElement& e = elements[k];
        if (std::find(models.begin(), models.end(), e.Mark) == models.end())
            models.push_back(e.Mark);
        line(QStringLiteral("\t\t\t\t%1: {").arg(JsonString(e.Mark)));
        line(QStringLiteral("\t\t\t\t\t\"description\": %1,").arg(JsonString(e.Mark)));
        line(QStringLiteral("\t\t\t\t\t\"position\": [%1, %2, %3],")
                 .arg(Number(e.X), e.Y == 0 ? QStringLiteral("0.0") : Number(e.Y),
                      e.Axis ? QStringLiteral("0.0") : Number(e.Z)));
        line(e.Reversed ? QStringLiteral("\t\t\t\t\t\"ox\": [-1.0, 0.0, 0.0],")
                        : QStringLiteral("\t\t\t\t\t\"ox\": [1.0, 0.0, 0.0],"));
        line(QStringLiteral("\t\t\t\t\t\"oy\": [0.0, 1.0, 0.0]"));
        line(k + 1 < elements.size() ? QStringLiteral("\t\t\t\t},") : QStringLiteral("\t\t\t\t}"));
    }
    line(QStringLiteral("\t\t\t}"));
    line(QStringLiteral("\t\t}"));
    line(QStringLiteral("\t},"));
    line(QStringLiteral("\t\"models\": {"));
    TRoundCulvertConstruction1484& construction = Construction1484();
    for (size_t k = 0; k < models.size(); ++k) {
        line(QStringLiteral("\t\t%1: {").arg(JsonString(models[k])));
        line(QStringLiteral("\t\t\t\"libraryId\": %1").arg(JsonString(construction.GetElementBlockGUID(models[k]))));
        line(k + 1 < models.size() ? QStringLiteral("\t\t},") : QStringLiteral("\t\t}"));
    }
    line(QStringLiteral("\t}"));
    line(QStringLiteral("}"));

    const QByteArray bytes = text.toUtf8();
    QSaveFile file(fileName);
    // Never written in place: a folder where no temporary file can be made fails the write.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        throw EWriteError();
    }
}
