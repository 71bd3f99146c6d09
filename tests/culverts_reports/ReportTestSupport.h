// Helpers of the report table tests: table description files written in windows-1251 with CR LF line
// ends, the entities of a drawing, and the readers we did not write (python-docx, openpyxl, ezdxf) by way
// of the office and DXF tests' helpers.
#pragma once

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgText.h"
#include "platform/office/OfficeTestSupport.h"
#include "support/DxfTestSupport.h"

#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <vector>

namespace reporttest {

// Writes Lines as a table description file: windows-1251, CR LF.
inline void WriteTemplate(const QString& path, const QStringList& lines) {
    QStringEncoder encoder("windows-1251");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// A list section: Count and the items.
inline QStringList Section(const QString& name, const QStringList& items, bool withCount = true) {
    QStringList lines{QLatin1Char('[') + name + QLatin1Char(']')};
    if (withCount)
        lines << QStringLiteral("Count=%1").arg(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        lines << QStringLiteral("Item%1=%2").arg(i).arg(items[i]);
    return lines << QString();
}

struct TDrawnLine {
    double X1, Y1, X2, Y2;
};
struct TDrawnText {
    QString Text;
    double X, Y, Height;
    int32_t Alignment;
    double WidthFactor = 1;
};

inline std::vector<TDrawnLine> Lines(const TDrawing& drawing) {
    std::vector<TDrawnLine> lines;
    const TEntityCollection& entities = drawing.ModelSpace()->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i)
        if (const auto* line = dynamic_cast<const TDwgLine*>(entities.GetEntity(i)))
            lines.push_back(
                {line->StartPoint().X, line->StartPoint().Y, line->EndPoint().X, line->EndPoint().Y});
    return lines;
}

inline std::vector<TDrawnText> Texts(const TDrawing& drawing) {
    std::vector<TDrawnText> texts;
    const TEntityCollection& entities = drawing.ModelSpace()->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i)
        if (const auto* text = dynamic_cast<const TDwgText*>(entities.GetEntity(i)))
            texts.push_back(
                {text->Text(), text->Position().X, text->Position().Y, text->Height(), text->Alignment(),
                 text->WidthFactor()});
    return texts;
}

} // namespace reporttest
