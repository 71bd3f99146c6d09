// Shared helpers of the entity-class tests: a paint record over a recording pen, and the stream round
// trip of a model space.
#pragma once

#include "RecordingPen.h"

#include "orvicad/drawing/Drawings.h"
#include "qfc/Stream.h"

#include <QByteArray>

namespace dwgtest {

// A drawing ready for entities.
struct TTestDrawing {
    TDrawing Drawing;
    TTestDrawing() { Drawing.Clear(); }
    TDwgBlock* Model() const { return Drawing.ModelSpace(); }
    template <typename T> T* Add(T* entity) {
        Model()->AddEntity(entity);
        return entity;
    }
};

// A paint record over Pen: plain drawing at PixelsPerUnit, scale 1, colour kind 1.
inline TPaint PaintOn(TCadPen& pen, double pixelsPerUnit, int32_t mode = 0) {
    TPaint paint;
    paint.Pen = &pen;
    paint.Mode = mode;
    paint.Kind = 1;
    paint.PixelsPerUnit = pixelsPerUnit;
    paint.ClipFrame = TCadFrame{-1e6, -1e6, 1e6, 1e6};
    paint.Scale = 1;
    return paint;
}

inline QByteArray Bytes(TMemoryStream& stream) {
    stream.SetPosition(0);
    QByteArray bytes(int(stream.GetSize()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

// The stream form of the model space's entities.
inline QByteArray SaveEntities(const TDrawing& drawing) {
    TMemoryStream stream;
    drawing.ModelSpace()->Entities().SaveToStream(stream, TDrawing::CurrentVersion);
    return Bytes(stream);
}

// Loads entities saved by SaveEntities into the model space of Drawing.
inline void LoadEntities(TDrawing& drawing, const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    drawing.ModelSpace()->Entities().LoadFromStream(stream);
}

// The stream form of the whole block table.
inline QByteArray SaveBlocks(const TDrawing& drawing) {
    TMemoryStream stream;
    drawing.Blocks().SaveToStream(stream, TDrawing::CurrentVersion);
    return Bytes(stream);
}

// Replaces the blocks of Drawing with those saved by SaveBlocks and resolves the inserts.
inline void LoadBlocks(TDrawing& drawing, const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    drawing.Blocks().LoadFromStream(stream);
    drawing.Blocks().ResolveInserts();
}

} // namespace dwgtest
