/*
 * Holds one value of a changeable kind as a block of bytes that is already in its stream form.
 * Integers take 4 little-endian bytes and doubles 8; text and binary start with a 32-bit count,
 * followed by UTF-16 units or bytes. FValueType tells how to read FPayload, so the two must change
 * together. Setters work inside an update bracket, which is passed on to the owner and marks the
 * item modified when the outermost one closes. Saving, loading and hashing use the same bytes.
 */
#include "qfc/QfcDataItem.h"

#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/QfcCrc32.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <cstring>

namespace {

// Compared with the first number of a record in LoadFromStream; a match selects the older layout.
constexpr int32_t OldRecordMarker = 16;

QByteArray Int32Bytes(int32_t value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<int32_t>(value, bytes.data());
    return bytes;
}

QByteArray TextPayload(const QString& text) {
    // The count is in code units, not bytes: "AB" gives 02 00 00 00 41 00 42 00.
    QByteArray payload = Int32Bytes(int32_t(text.size()));
    payload.resize(4 + 2 * text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<uint16_t>(text.at(i).unicode(), payload.data() + 4 + 2 * i);
    return payload;
}

// Reads a count and that many units of UnitSize bytes; the count must be covered by the stream.
QByteArray ReadCountedPayload(IStream& stream, int unitSize) {
    const int32_t count = ReadIStreamInt32(stream);
    if (count < 0)
        throw Exception(dataitemmsg::UnknownFormat());
    // Checked before the buffer is allocated, so a damaged count cannot ask for a huge block. The
    // product is taken in 64 bits because a large count times 2 would overflow an int.
    if (uint64_t(count) * unitSize > IStreamRemaining(stream))
        throw EReadError();
    QByteArray payload = Int32Bytes(count);
    payload.resize(4 + qsizetype(count) * unitSize);
    ReadIStreamBuffer(stream, payload.data() + 4, uint32_t(count) * unitSize);
    return payload;
}

} // namespace

TDataItem::TDataItem(IInterface* owner) : TQfcObject(false), FPayload(4, '\0'), FOwner(owner) {}

void TDataItem::CheckKind(int32_t kind) const {
    if (FValueType != kind)
        throw Exception(dataitemmsg::WrongFormat());
}

// Gives null when there is no owner or when the owner is not a compound; callers then skip the
// notification.
ICompound* TDataItem::GetOwnerCompound() const { return dynamic_cast<ICompound*>(FOwner); }

IStateController* TDataItem::GetOwnerStateController() const {
    return dynamic_cast<IStateController*>(FOwner);
}

void TDataItem::SetModified(bool value) {
    FModified = value;
    // Only true travels up to the owner. Clearing the flag here says nothing about the owner's
    // other contents.
    if (value)
        if (IStateController* owner = GetOwnerStateController())
            owner->SetModified(true);
}

void TDataItem::BeginUpdate() {
    // Refused before the count or the owner is touched, so a read-only item needs no matching
    // EndUpdate.
    if (FReadOnly)
        RaiseInternalError(dataitemmsg::ReadOnly());
    if (FUpdateCount == 0)
        DoBeginUpdate();
    ++FUpdateCount;
    // The owner is told at every nesting level, not just the outermost, and EndUpdate mirrors this
    // to keep its count balanced.
    if (ICompound* owner = GetOwnerCompound())
        owner->BeginUpdate();
}

void TDataItem::EndUpdate() {
    if (FUpdateCount <= 0)
        throw EAssertionFailed(QStringLiteral("Assertion failure (Libs\\Qfc\\QfcDataItem, line 206)"));
    --FUpdateCount;
    if (FUpdateCount == 0) {
        DoEndUpdate();
        // Closing the outermost bracket marks the item modified even if the value stayed the same.
        // This happens before the owner's own bracket is closed below.
        SetModified(true);
    }
    if (ICompound* owner = GetOwnerCompound())
        owner->EndUpdate();
}

namespace {
// Ends an update bracket also when the work inside it throws.
template <typename F> void InUpdate(TDataItem& item, F&& work) {
    // Stands outside the try block: when a read-only item refuses the update, there is no bracket
    // for EndUpdate to close.
    item.BeginUpdate();
    try {
        work();
    } catch (...) {
        item.EndUpdate();
        throw;
    }
    item.EndUpdate();
}
} // namespace

void TDataItem::SetValueType(int32_t kind) {
    if (kind < VTYPE_INTEGER || kind > VTYPE_BINARY)
        throw Exception(dataitemmsg::UnknownFormat());
    // Setting the kind that the item already has also resets its value.
    InUpdate(*this, [&] {
        // A fresh kind starts from a zero value: integer 0, double 0.0, empty text, empty block.
        FPayload = QByteArray(kind == VTYPE_DOUBLE ? 8 : 4, '\0');
        FValueType = kind;
    });
}

int32_t TDataItem::GetAsInteger() const {
    CheckKind(VTYPE_INTEGER);
    return qFromLittleEndian<int32_t>(FPayload.constData());
}

void TDataItem::SetAsInteger(int32_t value) {
    InUpdate(*this, [&] {
        // The nested bracket takes the count from 1 to 2 and back to 1, so DoEndUpdate runs once,
        // after the final value is in place.
        SetValueType(VTYPE_INTEGER);
        FPayload = Int32Bytes(value);
    });
}

double TDataItem::GetAsDouble() const {
    CheckKind(VTYPE_DOUBLE);
    return qFromLittleEndian<double>(FPayload.constData());
}

void TDataItem::SetAsDouble(double value) {
    InUpdate(*this, [&] {
        SetValueType(VTYPE_DOUBLE);
        // Writes in place, relying on SetValueType to have just made the payload 8 bytes long.
        qToLittleEndian<double>(value, FPayload.data());
    });
}

QString TDataItem::GetAsString() const {
    CheckKind(VTYPE_STRING);
    // The count must agree with the payload size, 4 + 2 * count bytes, since the loop reads that
    // far without checking.
    const int32_t count = qFromLittleEndian<int32_t>(FPayload.constData());
    QString text(count, Qt::Uninitialized);
    for (int32_t i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<uint16_t>(FPayload.constData() + 4 + 2 * i));
    return text;
}

void TDataItem::SetAsString(const QString& value) {
    InUpdate(*this, [&] {
        SetValueType(VTYPE_STRING);
        FPayload = TextPayload(value);
    });
}

QByteArray TDataItem::GetAsBinary() const {
    CheckKind(VTYPE_BINARY);
    if (FPayload.size() <= 4)
        return QByteArray();
    return FPayload.mid(4);
}

void TDataItem::SetAsBinary(const QByteArray& value) {
    if (value.isEmpty()) {
        // The fresh payload of four zero bytes is already a count of 0, which is the empty block.
        SetValueType(VTYPE_BINARY);
        return;
    }
    InUpdate(*this, [&] {
        FPayload = Int32Bytes(int32_t(value.size())) + value;
        FValueType = VTYPE_BINARY;
    });
}

void TDataItem::AssignObj(IDataItem* source) {
    // An equal source, this item included, opens no update, so the item is not marked modified.
    if (source == nullptr || source->Equals(this))
        return;
    switch (source->GetValueType()) {
    case VTYPE_INTEGER: SetAsInteger(source->GetAsInteger()); break;
    case VTYPE_DOUBLE: SetAsDouble(source->GetAsDouble()); break;
    case VTYPE_STRING: SetAsString(source->GetAsString()); break;
    case VTYPE_BINARY: SetAsBinary(source->GetAsBinary()); break;
    default: throw Exception(dataitemmsg::UnknownFormat());
    }
}

void TDataItem::SaveToStream(IStream& stream, int32_t version) {
    if (FValueType < VTYPE_INTEGER || FValueType > VTYPE_BINARY)
        throw Exception(dataitemmsg::UnknownFormat());
    // The default version stands for the item's own, which is the number LoadFromStream accepts.
    WriteIStreamInt32(stream, version == QFC_OBJ_DEFAULT_VERSION ? GetObjectVersion() : version);
    WriteIStreamInt32(stream, FValueType);
    WriteIStreamBuffer(stream, FPayload.constData(), uint32_t(FPayload.size()));
    SetModified(false);
}

void TDataItem::LoadFromStream(IStream& stream) {
    // The whole record is read before anything is stored, so a damaged record leaves the item as it was.
    const int32_t version = ReadIStreamInt32(stream);
    const bool older = version == OldRecordMarker;
    if (!older && version != GetObjectVersion())
        throw Exception(dataitemmsg::Damaged());
    const int32_t kind = ReadIStreamInt32(stream);
    switch (kind) {
    case VTYPE_INTEGER: {
        const int32_t value = ReadIStreamInt32(stream);
        // The older layout has one more number after the integer. It is read and dropped so that
        // the stream ends up behind the record.
        if (older)
            ReadIStreamInt32(stream);
        SetAsInteger(value);
        break;
    }
    case VTYPE_DOUBLE:
        SetAsDouble(ReadIStreamDouble(stream));
        break;
    case VTYPE_STRING:
        if (older) {
            ReadIStreamInt32(stream);
            // Older text is stored in single bytes. The count prefix is cut off, the text ends at
            // the first zero byte if there is one, and the rest is converted to Unicode.
            QByteArray bytes = ReadCountedPayload(stream, 1).mid(4);
            const qsizetype nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            SetAsString(AnsiToUnicode(bytes));
        } else {
            // This layout matches the payload, count included, so it is kept without conversion. A
            // failed read throws before the assignment.
            FPayload = ReadCountedPayload(stream, 2);
            FValueType = VTYPE_STRING;
        }
        break;
    case VTYPE_BINARY: {
        if (older)
            ReadIStreamInt32(stream);
        FPayload = ReadCountedPayload(stream, 1);
        FValueType = VTYPE_BINARY;
        break;
    }
    default:
        throw Exception(dataitemmsg::UnknownFormat());
    }
    // The setters used above mark the item modified, but a value just loaded counts as unchanged.
    SetModified(false);
}

bool TDataItem::Equals(const IObject* value) const {
    const auto* other = dynamic_cast<const IDataItem*>(value);
    // Values of different kinds are unequal even when the numbers agree: integer 1 does not equal
    // double 1.0.
    if (other == nullptr || other->GetValueType() != FValueType)
        return false;
    switch (FValueType) {
    case VTYPE_INTEGER: return other->GetAsInteger() == GetAsInteger();
    case VTYPE_DOUBLE: return other->GetAsDouble() == GetAsDouble();
    case VTYPE_STRING: return other->GetAsString() == GetAsString();
    case VTYPE_BINARY: return other->GetAsBinary() == GetAsBinary();
    }
    throw Exception(dataitemmsg::UnknownFormat());
}

int32_t TDataItem::GetHashCode(int32_t initialValue) const {
    if (FValueType < VTYPE_INTEGER || FValueType > VTYPE_BINARY)
        throw Exception(dataitemmsg::UnknownFormat());
    // The kind is not hashed. Integer 0 and empty text are both four zero bytes and hash alike, so
    // a matching hash still needs Equals.
    return int32_t(UpdateCrc32(uint32_t(initialValue), FPayload.constData(), int32_t(FPayload.size())));
}

QString TDataItem::ToString() const {
    switch (FValueType) {
    case VTYPE_INTEGER: return IntToStr(GetAsInteger());
    case VTYPE_DOUBLE: return FloatToStr(GetAsDouble());
    case VTYPE_STRING: return GetAsString();
    case VTYPE_BINARY: return QStringLiteral("[двоичные данные]");
    }
    // An unknown kind gives a text here, whereas GetHashCode and SaveToStream throw.
    return QStringLiteral("[формат неизвестен]");
}
