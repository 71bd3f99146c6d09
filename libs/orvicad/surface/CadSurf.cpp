#include "orvicad/surface/CadSurf.h"

#include <QString>

TSection::TSection() : TArray(int32_t(sizeof(TSectionRec)), nullptr) {
    SetRecStructure(QString::fromLatin1(SectionFieldList));
    SetSorted(true);
    // Switching the empty array to sorted mode is set-up, not an edit.
    SetModified(false);
}

TSectionRec TSection::GetPoint(int32_t index) const {
    // Checked against the points in use: the slots beyond them hold no points.
    CheckIndex(index);
    TSectionRec rec;
    GetRecord(index, &rec);
    return rec;
}
