#include "orvicad/drawing/DxfFiles.h"

#include "orvicad/core/PosArray.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QDebug>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

bool ExportElevation = true;

namespace {

// The buffer goes to the file whenever it holds this many bytes.
constexpr qsizetype FlushSize = 1 << 18;
constexpr int32_t MaxDecimals = 15;

const char* const LineEnd = "\r\n";

QString CannotCreate(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

} // namespace

QString DxfName(const QString& s) {
    QString name = s.toUpper();
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool keep = u == u'$' || u == u'*' || u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') ||
                          (u >= u'A' && u <= u'Z') || (u >= u'\u0410' && u <= u'\u042F');
        if (!keep)
            c = QLatin1Char('_');
    }
    return name;
}

QString SpacesToUnderscores(const QString& s) {
    QString name = s;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

QString DxfEscape(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() >= 0x20 && s[i] != u'^')
        ++i;
    if (i == s.size())
        return s;
    QString out = s.left(i);
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x20) {
            out += QLatin1Char('^');
            out += QChar(char16_t(u + 64));
        } else if (u == u'^') {
            out += QLatin1String("^ ");
        } else {
            out += s[i];
        }
    }
    return out;
}

namespace {

// The byte of each character code page 1251 has above 0x7F (0 for a character it lacks).
const std::array<uint8_t, 65536>& AnsiBytes() {
    static const std::array<uint8_t, 65536> bytes = [] {
        std::array<uint8_t, 65536> table{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString decoded = AnsiToUnicode(QByteArray(1, char(b)));
            if (decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter)
                table[decoded[0].unicode()] = uint8_t(b);
        }
        return table;
    }();
    return bytes;
}

} // namespace

QByteArray DxfEncode(const QString& s) {
    const std::array<uint8_t, 65536>& bytes = AnsiBytes();
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out.append(char(u));
        else if (bytes[u] != 0)
            out.append(char(bytes[u]));
        else
            out.append(
                QStringLiteral("\\U+%1").arg(uint32_t(u), 4, 16, QLatin1Char('0')).toUpper().toLatin1());
    }
    return out;
}

std::function<void(const QString&)>& DxfWarningHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

void DxfWarning(const QString& message) {
    if (DxfWarningHandler())
        DxfWarningHandler()(message);
    else
        qWarning().noquote() << message;
}

QString TDxfNames::Add(int32_t kind, const void* item, const QString& name) {
    QSet<QString>& taken = FTaken[kind];
    QString unique = name;
    for (int32_t n = 2; taken.contains(unique.toUpper()); ++n) {
        const QString suffix = QLatin1Char('_') + QString::number(n);
        unique = name + suffix;
    }
    taken.insert(unique.toUpper());
    FNames.insert(item, unique);
    return unique;
}

QString TDxfNames::Get(const void* item, const QString& fallback) const {
    return FNames.value(item, fallback);
}

TDxfWriter::TDxfWriter(const QString& fileName)
    : FFileName(fileName), FFile(std::make_unique<QSaveFile>(fileName)) {
    // Never write into the target itself: a failed export must leave the previous file untouched.
    FFile->setDirectWriteFallback(false);
    if (!FFile->open(QIODevice::WriteOnly))
        throw EFOpenError(CannotCreate(fileName, FFile->errorString()));
    FBuffer.reserve(FlushSize + 4096);
}

TDxfWriter::~TDxfWriter() {
    if (!FClosed)
        FFile->cancelWriting();
}

void TDxfWriter::SetDecimals(int32_t value) {
    FDecimals = std::clamp(value, 0, MaxDecimals);
}

void TDxfWriter::Append(const char* data, qsizetype size) {
    FBuffer.append(data, size);
}

void TDxfWriter::FlushIfFull() {
    if (FItemStart < 0 && FBuffer.size() >= FlushSize)
        Flush();
}

void TDxfWriter::BeginItem() {
    FItemStart = FBuffer.size();
}

void TDxfWriter::EndItem() {
    FItemStart = -1;
    FlushIfFull();
}

void TDxfWriter::CancelItem() {
    if (FItemStart >= 0)
        FBuffer.truncate(FItemStart);
    FItemStart = -1;
}

void TDxfWriter::Flush() {
    if (FBuffer.isEmpty())
        return;
    if (FFile->write(FBuffer) != FBuffer.size())
        throw EWriteError();
    FBuffer.clear();
}

void TDxfWriter::WriteCode(int32_t code) {
    if (FClosed)
        throw EWriteError();
    // The group codes of DXF lie below 1072; their texts are made once.
    static const std::vector<QByteArray> codes = [] {
        std::vector<QByteArray> texts;
        for (int32_t c = 0; c < 1072; ++c)
            texts.push_back(Format(QStringLiteral("%3d"), {c}).toLatin1() + LineEnd);
        return texts;
    }();
    if (code >= 0 && code < int32_t(codes.size())) {
        FBuffer.append(codes[size_t(code)]);
        return;
    }
    const QByteArray text = IntToStr(code).toLatin1();
    for (qsizetype n = text.size(); n < 3; ++n)
        FBuffer.append(' ');
    FBuffer.append(text);
    FBuffer.append(LineEnd, 2);
}

void TDxfWriter::WriteString(int32_t code, const QString& s) {
    WriteCode(code);
    // Printable ASCII without "^" is written as it is; anything else is escaped and encoded.
    bool plain = true;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'^') {
            plain = false;
            break;
        }
    }
    if (plain) {
        for (QChar c : s)
            FBuffer.append(char(c.unicode()));
    } else {
        FBuffer.append(DxfEncode(DxfEscape(s)));
    }
    FBuffer.append(LineEnd, 2);
    FlushIfFull();
}

void TDxfWriter::WriteInt(int32_t code, int32_t value) {
    WriteCode(code);
    const QByteArray text = IntToStr(value).toLatin1();
    for (qsizetype n = text.size(); n < 6; ++n)
        FBuffer.append(' ');
    FBuffer.append(text);
    FBuffer.append(LineEnd, 2);
    FlushIfFull();
}

void TDxfWriter::WriteFloat(int32_t code, double value) {
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Invalid floating point operation"));
    WriteCode(code);
    FBuffer.append(FloatToStrF(value, TFloatFormat::ffFixed, 15, FDecimals).toLatin1());
    FBuffer.append(LineEnd, 2);
    FlushIfFull();
}

void TDxfWriter::WritePoint(int32_t code, double x, double y, double z) {
    WriteFloat(code, x);
    WriteFloat(code + 10, y);
    WriteFloat(code + 20, ExportElevation ? z : 0.0);
}

void TDxfWriter::WritePoint3(int32_t code, const TVec3& p) {
    WritePoint(code, p.X, p.Y, p.Z);
}

void TDxfWriter::BeginSection(const QString& name) {
    WriteString(0, QStringLiteral("SECTION"));
    WriteString(2, name);
}

void TDxfWriter::EndSection() {
    WriteString(0, QStringLiteral("ENDSEC"));
}

void TDxfWriter::BeginTable(const QString& name, int32_t count) {
    WriteString(0, QStringLiteral("TABLE"));
    WriteString(2, name);
    WriteInt(70, count);
}

void TDxfWriter::EndTable() {
    WriteString(0, QStringLiteral("ENDTAB"));
}

void TDxfWriter::BeginBlock(const QString& name) {
    WriteString(0, QStringLiteral("BLOCK"));
    WriteString(8, QStringLiteral("0"));
    WriteString(2, name);
    WriteInt(70, name.startsWith(QLatin1Char('*')) ? 1 : 0);
    WritePoint(10, 0, 0, 0);
}

void TDxfWriter::EndBlock() {
    WriteString(0, QStringLiteral("ENDBLK"));
}

void TDxfWriter::WriteLayer(const QString& name, const QString& lineTypeName, int32_t color, int32_t flags) {
    WriteString(0, QStringLiteral("LAYER"));
    WriteString(2, name);
    WriteInt(70, flags);
    WriteInt(62, color);
    WriteString(6, lineTypeName);
}

void TDxfWriter::WriteLineType(const QString& name, const QString& description, const TDoubleArray& pattern) {
    const int32_t count = pattern.RowCount();
    double length = 0;
    for (int32_t i = 0; i < count; ++i)
        length += std::fabs(pattern.GetValue(i));
    WriteString(0, QStringLiteral("LTYPE"));
    WriteString(2, name);
    WriteInt(70, 0);
    WriteString(3, description);
    WriteInt(72, 65);
    WriteInt(73, count);
    WriteFloat(40, length);
    for (int32_t i = 0; i < count; ++i)
        WriteFloat(49, pattern.GetValue(i));
}

void TDxfWriter::Close() {
    FItemStart = -1;
    WriteString(0, QStringLiteral("EOF"));
    Flush();
    FClosed = true;
    if (!FFile->commit())
        throw EFOpenError(CannotCreate(FFileName, FFile->errorString()));
}
