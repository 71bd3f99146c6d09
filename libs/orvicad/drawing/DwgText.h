// The text entity (type code 5): one line of text in a text style's shape font.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgText : public TEntity {
public:
    static constexpr int32_t taLeft = 0;
    static constexpr int32_t taCenter = 1;
    static constexpr int32_t taRight = 2;

    TDwgText();

    double Rotation() const { return FRotation; }
    double ObliqueAngle() const { return FObliqueAngle; }
    int32_t Alignment() const { return FAlignment; }
    double Height() const { return FHeight; }
    const TVec3& Position() const { return FPosition; }
    double WidthFactor() const { return FWidthFactor; }
    const QString& Text() const { return FText; }
    // The style as stored (nil for a new text); GetStyle resolves a missing one.
    TDwgStyle* Style() const { return FStyle; }

    void SetPosition(const TVec3& p);
    void SetRotation(double radians);
    void SetObliqueAngle(double radians);
    void SetAlignment(int32_t alignment);
    void SetHeight(double height);
    void SetWidthFactor(double factor);
    void SetText(const QString& text);
    // Stores the style and recomputes the extents, without change bracket.
    void SetStyle(TDwgStyle* style);

    // The style; a text without one in a drawing that has styles takes (and keeps) the drawing's
    // current style, or "STANDARD" when there is no current style.
    TDwgStyle* GetStyle() const;
    // The text's length along its base line: measured in the style's font, or Length x Height x
    // WidthFactor without style (or with a style whose font is not loaded).
    double GetWidth() const;
    // The start of the base line: the position moved back along the text's direction by nothing, half
    // the width or the width, by alignment.
    TCadPos BaseLineStart() const { return BaseStart(GetWidth()); }

    void WriteDxf(TDxfWriter& writer) override;
    // Resolves the style and lets its font pick its fallback character (which measuring the text would
    // do on first use); false for a font that has none to pick, as measuring would then try again each time.
    bool ReadyForDxfThread() override;
    int32_t GetTypeCode() const override { return 5; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgText>(); }
    // The source text's data; its style when both are in the same collection, else the receiving
    // drawing's style of the same caption, added (with the source style's settings) when missing.
    void Assign(const TEntity* source) override;
    // Grip 0 the position, grip 1 the far end of the base line (its start for right alignment).
    int32_t GetGripCount() const override { return 2; }
    TVec3 GetGripPoint(int32_t index) const override;
    // Grip 1 turns the text, grip 0 moves it.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // Glyphs when more than 4 pixels high (always in Mode 3); otherwise its base line, and above 2
    // pixels its box.
    void Draw(const TPaint& paint) override;
    // Moves the position and turns and scales the text with the matrix.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddEndPoints(TPointList& points) override;
    // Common fields, Rotation, ObliqueAngle, Alignment, Height, WidthFactor, Text (short string),
    // Position; from version 9 on (or with version 0) the style's table index.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;
    // The layer, line type and style.
    void RelinkTableItems(const TTableItemMap& map) override;
    // Measured again first when the style's font is not the one the extents were measured in (a text
    // built before it joined the drawing, a font loaded later).
    TCadFrame GetExtents() const override;
    void RefreshExtents() override;

private:
    void UpdateExtents();
    // The start of the base line.
    TCadPos BaseStart(double width) const;
    // The distance from the position to grip 1 along the base line's direction.
    double GripOffset(double width) const;

    double FRotation = 0;
    double FObliqueAngle = 0;
    int32_t FAlignment = taLeft;
    double FHeight = 0;
    TVec3 FPosition;
    double FWidthFactor = 1.0;
    QString FText;
    mutable TDwgStyle* FStyle = nullptr;
    // The font the extents were measured in (nil: the font-free estimate).
    const TCadFont* FMeasuredFont = nullptr;
};
