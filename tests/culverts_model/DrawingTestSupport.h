// Reading back what a variant drew: the model-space entities of a drawing as plain lists (lines,
// polylines, texts, hatch inserts), and the DXF audit of the drawing by ezdxf.
#pragma once

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "support/DxfTestSupport.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace drawtest {

struct TSeg {
    double X1, Y1, X2, Y2;
    double Length() const { return std::hypot(X2 - X1, Y2 - Y1); }
};

struct TPoly {
    std::vector<TCadPos> Points;
    bool Closed = false;
    int32_t Color = 0;
};

struct TLabel {
    QString Text;
    double X, Y;
    double AngleDeg;
    int32_t Align;
};

// The entities of the model space in drawing order, by kind.
struct TDrawn {
    std::vector<TSeg> Lines;
    std::vector<TPoly> Polys;
    std::vector<TLabel> Texts;
    int32_t Hatches = 0;
    // 'L', 'P', 'T', 'H' per entity in drawing order.
    QString Kinds;

    explicit TDrawn(const TDrawing& drawing) {
        const TEntityCollection& entities = drawing.ModelSpace()->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i) {
            TEntity* e = entities.GetEntity(i);
            if (auto* line = dynamic_cast<TDwgLine*>(e)) {
                Lines.push_back(
                    {line->StartPoint().X, line->StartPoint().Y, line->EndPoint().X, line->EndPoint().Y});
                Kinds += 'L';
            } else if (auto* poly = dynamic_cast<TDwgPolyLine*>(e)) {
                TPoly p;
                for (int32_t k = 0; k < poly->VertexCount(); ++k)
                    p.Points.push_back({poly->GetVertex(k).X, poly->GetVertex(k).Y});
                p.Closed = poly->IsClosed();
                p.Color = poly->Color();
                Polys.push_back(p);
                Kinds += 'P';
            } else if (auto* text = dynamic_cast<TDwgText*>(e)) {
                Texts.push_back({text->Text(), text->Position().X, text->Position().Y,
                                 text->Rotation() * 180 / std::numbers::pi, text->Alignment()});
                Kinds += 'T';
            } else if (dynamic_cast<TDwgInsBlock*>(e)) {
                ++Hatches;
                Kinds += 'H';
            } else {
                Kinds += '?';
            }
        }
    }

    QStringList TextList() const {
        QStringList list;
        for (const TLabel& t : Texts)
            list << t.Text;
        return list;
    }
    const TLabel* FindText(const QString& text) const {
        for (const TLabel& t : Texts)
            if (t.Text == text)
                return &t;
        return nullptr;
    }
    // Every coordinate of every entity is a finite number.
    bool AllFinite() const {
        auto ok = [](double v) { return std::isfinite(v); };
        for (const TSeg& s : Lines)
            if (!ok(s.X1) || !ok(s.Y1) || !ok(s.X2) || !ok(s.Y2))
                return false;
        for (const TPoly& p : Polys)
            for (const TCadPos& q : p.Points)
                if (!ok(q.X) || !ok(q.Y))
                    return false;
        for (const TLabel& t : Texts)
            if (!ok(t.X) || !ok(t.Y))
                return false;
        return true;
    }
};

// Writes the drawing to DXF and has ezdxf audit it: no errors, nothing to fix. The file is kept in the build tree
// under Name for a person to look at.
inline void ExpectDxfAudits(TDrawing& drawing, const QString& name) {
    if (dxftest::EzdxfPython().isEmpty())
        return;
    QDir().mkpath(QStringLiteral("drawings"));
    const QString path = QDir(QStringLiteral("drawings")).absoluteFilePath(name + QStringLiteral(".dxf"));
    drawing.ExportDxf(path);
    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray()) << name.toStdString();
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray()) << name.toStdString();
    EXPECT_FALSE(summary["entities"].toArray().isEmpty()) << name.toStdString();
}

} // namespace drawtest
