// A culvert family's drawing sheets read back by ezdxf: the sheet is written to the build tree's drawings
// folder for a person to look at, and its entities are counted per layer and type for comparing with a
// committed summary.
#pragma once

#include "orvicad/drawing/Drawings.h"
#include "support/DxfTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <map>

namespace familytest {

struct TSheetSummary {
    QJsonArray Errors; // the problems ezdxf's audit found
    QString Counts;    // a line "LAYER TYPE N" per layer and entity type, in order
    QJsonArray Fixes;  // what ezdxf's audit had to mend
};

// Writes Drawing to drawings/<Name>.dxf, has ezdxf read and audit it, and keeps the counts as
// drawings/<Name>_summary.txt.
inline TSheetSummary EzdxfSheetSummary(TDrawing& drawing, const QString& name) {
    QDir().mkpath(QStringLiteral("drawings"));
    const QString path = QDir(QStringLiteral("drawings")).absoluteFilePath(name + QStringLiteral(".dxf"));
    drawing.ExportDxf(path);
    const QJsonObject summary = dxftest::EzdxfSummary(path);
    std::map<QString, int> counts;
    for (const QJsonValue& e : summary["entities"].toArray())
        ++counts[e.toObject()["layer"].toString() + QLatin1Char(' ') + e.toObject()["type"].toString()];
    TSheetSummary sheet{summary["errors"].toArray(), QString(), summary["fixes"].toArray()};
    for (const auto& [key, n] : counts)
        sheet.Counts += key + QLatin1Char(' ') + QString::number(n) + QLatin1Char('\n');
    dxftest::WriteBytes(QStringLiteral("drawings/") + name + QStringLiteral("_summary.txt"),
                        sheet.Counts.toUtf8());
    return sheet;
}

} // namespace familytest
