// Verbs: commands a drawing entity offers, kept as a tree under a root verb.
#pragma once

#include "orvicad/core/OrvicadObject.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <vector>

class TDwgSmtVerb : public TProtectedObject {
public:
    // Empty caption and text, flags 0, no sub-verbs.
    explicit TDwgSmtVerb(const QUuid& id);
    ~TDwgSmtVerb() override;

    // Appends a new sub-verb with that id and returns it.
    TDwgSmtVerb* AddVerb(const QUuid& id);
    int32_t Count() const { return int32_t(FVerbs.size()); }
    // Index outside the sub-verbs: EListError.
    TDwgSmtVerb* GetVerb(int32_t index) const;

    const QUuid& Id() const { return FId; }
    const QString& Text() const { return FText; }
    const QString& Caption() const { return FCaption; }
    int32_t Flags() const { return FFlags; }
    void SetText(const QString& value) { FText = value; }
    void SetCaption(const QString& value) { FCaption = value; }

private:
    std::vector<std::unique_ptr<TDwgSmtVerb>> FVerbs;
    QUuid FId;
    QString FText;
    QString FCaption;
    int32_t FFlags = 0;
};

// The built-in verb every entity offers: delete the entity ("Удалить").
inline const QUuid DeleteVerbId{0xF7D9DA45, 0x6445, 0x4015, 0xBD, 0xA1, 0x94, 0x13, 0x33, 0x8F, 0xCD, 0x8B};
