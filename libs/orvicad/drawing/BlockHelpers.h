// Helpers for packing geometry into blocks: placing an insert of a block on a named layer of the model
// space, and block names that cannot collide with names a user would type.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>

class TDrawing;
class TDwgBlock;
class TDwgInsBlock;

// A new insert of Block at Point (Rotation in radians, uniform Scale) on the layer named LayerName,
// which is created (colour 7, line type CONTINUOUS) when the drawing has none of that name; a name that
// is not valid leaves the insert on the drawing's current layer. The insert is added to the model space
// and belongs to it; without a model space it belongs to no block and the caller owns it. Nil when
// Block or Drawing is nil.
TDwgInsBlock* InsertBlockOnLayer(TDwgBlock* block, const TVec3& point, TDrawing* drawing, double rotation,
                                 double scale, const QString& layerName);
// "*" and the hex digits of a GUID in its 38-character registry form without braces and dashes,
// leaving out the last three digits: 30 characters.
QString GuidToBlockName(const QString& guidText);
// GuidToBlockName of a new GUID followed by "F" (31 characters), drawn again while the drawing has a
// block of that name.
QString MakeAnonymousBlockName(const TDrawing& drawing);
