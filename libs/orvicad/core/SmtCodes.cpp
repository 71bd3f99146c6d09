/*
 * Loads survey codes from an INI file into packed records and answers lookups by code. Each
 * section adds its codes to the sorted code array while its lowest and highest code are gathered,
 * and then one section record with that range. The text and colour queries both go through
 * FindCode and fall back to the bare number or the caller's default.
 */
#include "orvicad/core/SmtCodes.h"

#include "orvicad/core/IniFile.h"
#include "qfc/CodePage.h"
#include "qfc/SysUtils.h"

#include <QStringList>
#include <cstring>
#include <limits>

namespace {

// The length byte is limited to the field size, so a larger value in it cannot lead the read past
// the field.
QString ShortStringText(const uint8_t* field, int maxLength) {
    const int length = field[0] < maxLength ? field[0] : maxLength;
    return AnsiToUnicode(QByteArray(reinterpret_cast<const char*>(field + 1), length));
}

// The whole field is zeroed first, so a shorter name leaves no bytes of the longer one before it.
void SetShortString(uint8_t* field, int maxLength, const QString& text) {
    const QByteArray bytes = UnicodeToAnsi(text).left(maxLength);
    std::memset(field, 0, size_t(maxLength) + 1);
    field[0] = uint8_t(bytes.size());
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
}

// Splits Text into fields ending at Separator: each field starts at the first character above the blank
// (what comes before it is skipped) and runs up to the next separator or the end of the text.
QStringList SplitFields(const QString& text, QChar separator, int count) {
    // Gives exactly Count fields, the missing ones empty: "Wall" with a count of 3 yields "Wall"
    // and two empty fields. Once the text is used up, the position lies past its end and the later
    // fields come out empty, so callers may index the result without checking its size.
    QStringList fields;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        while (pos < text.size() && text[pos].unicode() <= 32)
            ++pos;
        qsizetype end = text.indexOf(separator, pos);
        if (end < 0)
            end = text.size();
        fields << text.mid(pos, end - pos);
        pos = end + 1;
    }
    return fields;
}

// Start values for a running minimum and maximum: the first ordinary code compared replaces both.
constexpr int32_t EmptyMinCode = std::numeric_limits<int32_t>::max();
constexpr int32_t EmptyMaxCode = -std::numeric_limits<int32_t>::max();

} // namespace

QString TSmtCodeRec::GetName() const {
    return ShortStringText(Name, 15);
}
void TSmtCodeRec::SetName(const QString& name) {
    SetShortString(Name, 15, name);
}
QString TCdpRec::GetName() const {
    return ShortStringText(Name, 31);
}
void TCdpRec::SetName(const QString& name) {
    SetShortString(Name, 31, name);
}

TSmtArray::TSmtArray(TOrvicadObject* owner) : TArray(sizeof(TSmtCodeRec), owner) {}

double TSmtArray::GetKey(const void* rec) const {
    int32_t code;
    // A Double holds each Int32 exactly, so two different codes never get the same key.
    std::memcpy(&code, rec, sizeof code);
    return code;
}

TCdpArray::TCdpArray(TOrvicadObject* owner) : TArray(sizeof(TCdpRec), owner) {}

TSmtCodes::TSmtCodes() {
    // Set before any code is added, because the file may list its codes in any order.
    FCodes.SetSorted(true);
}

void TSmtCodes::LoadFromIniFile(const QString& fileName) {
    const TIniFile ini(fileName, TIniEncoding::Ansi);
    for (const QString& section : ini.ReadSections()) {
        TCdpRec range;
        range.SetName(section);
        range.MinCode = EmptyMinCode;
        range.MaxCode = EmptyMaxCode;
        for (const QString& key : ini.ReadSection(section)) {
            TSmtCodeRec rec;
            rec.Code = StrToInt(key);
            const QStringList fields = SplitFields(ini.ReadString(section, key), u';', 3);
            rec.SetName(fields[0]);
            if (fields[1].isEmpty()) {
                rec.Color = -1;
            } else {
                const QStringList parts = SplitFields(fields[1], u',', 3);
                // Red goes to the low byte, green to the next, blue to the third: 255,128,0
                // becomes 255 + 128 * 256 = 33023. Each part keeps only its low 8 bits, so 300
                // counts as 44. The result is never negative and cannot be mistaken for the -1 of
                // a missing colour.
                rec.Color = (StrToInt(parts[0]) & 0xFF) | (StrToInt(parts[1]) & 0xFF) << 8 |
                            (StrToInt(parts[2]) & 0xFF) << 16;
            }
            rec.Value = fields[2].isEmpty() ? 0 : StrToInt(fields[2]);
            FCodes.Add(&rec);
            if (rec.Code < range.MinCode)
                range.MinCode = rec.Code;
            if (rec.Code > range.MaxCode)
                range.MaxCode = rec.Code;
        }
        // Added after the section's codes, when the range is complete; if a key or value fails to
        // convert, the section gets no record although its earlier codes stay.
        FSections.Add(&range);
    }
}

bool TSmtCodes::FindCode(int32_t code, TSmtCodeRec& rec) const {
    int32_t index = 0;
    if (!FCodes.Find(code, index))
        return false;
    FCodes.GetRecord(index, &rec);
    return true;
}

QString TSmtCodes::GetCodeText(int32_t code) const {
    TSmtCodeRec rec;
    if (FindCode(code, rec))
        return Format(QStringLiteral("%d %s"), {code, rec.GetName()});
    return IntToStr(code);
}

int32_t TSmtCodes::GetCodeValue(int32_t code, int32_t defaultValue) const {
    TSmtCodeRec rec;
    // A listed code without a colour is treated like an unlisted one.
    if (FindCode(code, rec) && rec.Color != -1)
        return rec.Color;
    return defaultValue;
}
