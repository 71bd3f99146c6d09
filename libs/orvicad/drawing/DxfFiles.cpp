#include "orvicad/drawing/DxfFiles.h"

#include "orvicad/core/PosArray.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QDebug>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#endif

// The number writer puts digits into words, the first in the lowest byte.
static_assert(std::endian::native == std::endian::little);

bool ExportElevation = true;

namespace {

constexpr int32_t MaxDecimals = 15;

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

namespace {

// The bytes of Character in a DXF string (escaped and encoded) at P; returns the end (at most 7 bytes).
char* PutDxfChar(char* p, char16_t u, const std::array<uint8_t, 65536>& bytes) {
    if (u < 0x20) {
        *p++ = '^';
        *p++ = char(u + 64);
    } else if (u == u'^') {
        *p++ = '^';
        *p++ = ' ';
    } else if (u < 0x80) {
        *p++ = char(u);
    } else if (bytes[u] != 0) {
        *p++ = char(bytes[u]);
    } else {
        static const char hex[] = "0123456789ABCDEF";
        *p++ = '\\';
        *p++ = 'U';
        *p++ = '+';
        for (int shift = 12; shift >= 0; shift -= 4)
            *p++ = hex[(u >> shift) & 0xF];
    }
    return p;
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

namespace {

using TUInt128 = unsigned __int128;

// 10^0 .. 10^22: each fits in 64 bits up to 10^19; as 128-bit numbers all of them.
constexpr std::array<TUInt128, 23> Pow10Wide = [] {
    std::array<TUInt128, 23> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();
// 10^0 .. 10^14, each exactly a double.
constexpr double Pow10D[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};

// "00", "01" .. "99".
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> d{};
    for (int i = 0; i < 100; ++i) {
        d[size_t(2 * i)] = char('0' + i / 10);
        d[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return d;
}();

// The text of the general formatting, for the values the fast path leaves.
int32_t FormattedFloatText(double value, int32_t decimals, char* out) {
    const QByteArray text = FloatToStrF(value, TFloatFormat::ffFixed, 15, decimals).toLatin1();
    const int32_t size = int32_t(std::min<qsizetype>(text.size(), DxfFloatTextMax));
    std::copy_n(text.constData(), size, out);
    return size;
}

// Exactly eight decimal digits of V (below 10^8) as characters, the first in the lowest byte: the
// number split into halves of four, quarters of two and single digits, all lanes at once in one
// register, so that no digit goes through memory. (X x 10486) >> 20 is X / 100 for X < 10^4 and
// (X x 103) >> 10 is X / 10 for X < 100; no lane's product reaches the next lane.
uint64_t EightDigits(uint32_t v) {
    const uint64_t halves = uint64_t(v / 10000) | uint64_t(v % 10000) << 32;
    const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
    const uint64_t quarters = hundreds | (halves - hundreds * 100) << 16;
    const uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
    const uint64_t singles = tens | (quarters - tens * 10) << 8;
    return singles + 0x3030303030303030ull;
}

// Sixteen "0" characters.
constexpr TUInt128 ZeroChars = TUInt128(0x3030303030303030ull) << 64 | 0x3030303030303030ull;

// Exactly eight decimal digits of V (below 10^8) at P.
void PutEightDigits(char* p, uint32_t v) {
    const uint64_t chars = EightDigits(v);
    std::memcpy(p, &chars, 8);
}

// The count of decimal digits of V (1 for 0).
int32_t DigitCount(uint64_t v) {
    static constexpr std::array<uint64_t, 20> powers = [] {
        std::array<uint64_t, 20> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    // V and V | 1 have as many digits; floor(log10(2^bits)) is a lower bound, one comparison settles it.
    v |= 1;
    const int32_t bits = 64 - std::countl_zero(v);
    const int32_t guess = (bits * 1233) >> 12;
    return guess + (v >= powers[size_t(guess)] ? 1 : 0);
}

// The decimal digits of V (at least one) ending at End; returns where they start.
char* PutDigitsBefore(char* end, uint64_t v) {
    if (v < 10000000000000000ull) {
        // Sixteen digits with zeros in front, then the zeros dropped.
        PutEightDigits(end - 16, uint32_t(v / 100000000));
        PutEightDigits(end - 8, uint32_t(v % 100000000));
        return end - DigitCount(v);
    }
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[size_t(2 * (v % 100))], 2);
        v /= 100;
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, &DigitPairs[size_t(2 * v)], 2);
    } else {
        *--end = char('0' + v);
    }
    return end;
}

// The decimal digits of V (at least one) at P; returns the end.
char* PutUnsigned(char* p, uint64_t v) {
    char digits[24];
    char* const end = digits + sizeof digits;
    const char* const start = PutDigitsBefore(end, v);
    return std::copy(start, static_cast<const char*>(end), p);
}

// Division of a numerator below 2^51 by 10^K (K = 1..15) as a multiplication: Q = (N x M) >> (64 + T)
// with 2^T <= 10^K < 2^(T + 1) and M = floor(2^(64 + T) / 10^K) + 1, below 2^64. M exceeds the exact
// reciprocal by less than 1, which adds less than N / 2^(64 + T) < 2^(-13 - T) < 1 / 10^K to the
// quotient: never enough to reach the next integer.
struct TDecimalDivisor {
    uint64_t Multiplier;
    int32_t Shift;
};
constexpr std::array<TDecimalDivisor, 16> DecimalDivisors = [] {
    std::array<TDecimalDivisor, 16> d{};
    for (size_t k = 1; k < d.size(); ++k) {
        const TUInt128 divisor = Pow10Wide[k];
        int32_t t = 0;
        while ((TUInt128(1) << (t + 1)) <= divisor)
            ++t;
        d[k] = {uint64_t(((TUInt128(1) << (64 + t)) / divisor) + 1), t};
    }
    return d;
}();

uint64_t DivideByPow10(uint64_t n, int32_t k) {
    const TDecimalDivisor& d = DecimalDivisors[size_t(k)];
    return uint64_t((TUInt128(n) * d.Multiplier) >> 64) >> d.Shift;
}

// The text of a value from 4e-16 up to below 10^14 (X its magnitude) that the short path of DxfFloatText
// leaves: rounded to 15 significant digits in integer arithmetic. Kept out of line so that the short
// paths need few registers.
[[gnu::noinline]] int32_t RoundedFloatText(double value, double x, int32_t decimals, char* out) {
    // The result is the integer N read with S digits after the point.
    uint64_t n = 0;
    int32_t s = decimals;
    // X = Mantissa x 2^-Shift exactly, 2^B <= X < 2^(B + 1); X is normal and below 2^47, so B lies
    // in -52..46 and Shift in 6..104.
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int32_t b = int32_t(bits >> 52) - 1023;
    const int32_t shift = 52 - b;
    if (shift <= std::countr_zero(mantissa)) {
        // A whole number (below 10^14, so its 15 significant digits are all of it): its digits, then
        // the point and zeros.
        n = mantissa >> shift;
        s = 0;
    } else {
        // E, the count of X's integer digits (10^(E-1) <= X < 10^E), is G or G + 1 with G = floor(B log10 2)
        // + 1; the comparison with 10^G is exact, also for a negative G.
        int32_t e = ((b * 78913) >> 18) + 1;
        const bool atLeast =
            e >= 0 ? x >= Pow10D[e] : TUInt128(mantissa) * Pow10Wide[size_t(-e)] >= TUInt128(1) << shift;
        e += atLeast ? 1 : 0;
        // Rounded to 15 significant digits, X keeps P = E + Decimals of them down to the Decimals-th place:
        // none at all when P < 0.
        const int32_t places = e + decimals;
        if (places >= 0) {
            // The 15 significant digits as the integer nearest to X x 10^(15 - E), made exactly in 128
            // bits (10^(15 - E) up to 10^22 keeps the product below 2^127). A tie is left to the general
            // rounding rule.
            const int32_t scale = 15 - e;
            if (scale > 22)
                return FormattedFloatText(value, decimals, out);
            const TUInt128 product = TUInt128(mantissa) * Pow10Wide[size_t(scale)];
            const TUInt128 fraction = product & ((TUInt128(1) << shift) - 1);
            const TUInt128 half = TUInt128(1) << (shift - 1);
            if (fraction == half)
                return FormattedFloatText(value, decimals, out);
            const uint64_t digits15 = uint64_t(product >> shift) + (fraction > half ? 1 : 0);
            if (places >= 15) {
                // All 15 digits lie at or before the Decimals-th place.
                n = digits15;
                s = scale;
            } else {
                // Then half away from zero to the Decimals-th place, on those digits.
                const int32_t k = 15 - places;
                n = DivideByPow10(digits15 + uint64_t(Pow10Wide[size_t(k)]) / 2, k);
            }
        }
    }
    char* p = out;
    // A value that rounds to zero has no sign.
    if (value < 0 && n != 0)
        *p++ = '-';
    // N (below 10^16) as sixteen digits with zeros in front, the first digit in the lowest byte: the
    // last S of them are the decimals (with their zeros in front), the ones before them the integer part
    // (at least one digit, "0"). Each piece goes out as one 16-byte store from the register (Out has the
    // room) and the pointer moves by its length.
    const TUInt128 digits =
        TUInt128(EightDigits(uint32_t(n / 100000000))) | TUInt128(EightDigits(uint32_t(n % 100000000))) << 64;
    const int32_t integerLength = std::max(DigitCount(n) - s, 1);
    const TUInt128 integerPart = digits >> (8 * (16 - s - integerLength));
    std::memcpy(p, &integerPart, 16);
    p += integerLength;
    if (decimals > 0) {
        *p++ = '.';
        // The decimals, then zeros up to Decimals places.
        const TUInt128 fractionPart = s == 0 ? ZeroChars : digits >> (8 * (16 - s)) | ZeroChars << (8 * s);
        std::memcpy(p, &fractionPart, 16);
        p += decimals;
    }
    return int32_t(p - out);
}


} // namespace

int32_t DxfFloatText(double value, int32_t decimals, char* out) {
    decimals = std::clamp(decimals, 0, MaxDecimals);
    const double x = std::fabs(value);
    // From 10^14 on (and for values that are not finite) the general formatting decides.
    if (!(x < 1e14))
        return FormattedFloatText(value, decimals, out);
    // Below 4e-16 even 15 decimals round to zero: "0", then the point and Decimals zeros, no sign.
    if (x < 4e-16) {
        static constexpr char zero[] = "0.000000000000000";
        std::memcpy(out, zero, 17);
        return decimals > 0 ? decimals + 2 : 1;
    }
    // A value below 10^8 with at most six decimals (most coordinates, sizes and angles), written with six
    // or more: X x 10^6 rounded to a double is a whole number R. That rounding moved it by at most
    // R x 2^-53, so X x 10^(15 - E) (E: X's count of integer digits, at most 8) lies within
    // 10^15 x 2^-53 < 0.12 of the whole number R x 10^(9 - E): that is X rounded to 15 significant
    // digits, with no tie near, and the rounding to the Decimals-th place (the sixth or later) keeps it.
    // The text is R read with six decimals, then zeros.
    if (decimals >= 6 && x < 1e8) {
        const double scaled = x * 1e6;
        const int64_t r = int64_t(scaled);
        if (double(r) == scaled) {
            const uint64_t integer = uint64_t(r) / 1000000;
            const uint32_t fraction = uint32_t(uint64_t(r) % 1000000);
            char* p = out;
            *p = '-';
            p += value < 0 ? 1 : 0;
            // The integer part's digits, eight with zeros in front shifted down to its length.
            const int32_t integerLength = DigitCount(integer);
            const uint64_t integerChars = EightDigits(uint32_t(integer)) >> (8 * (8 - integerLength));
            std::memcpy(p, &integerChars, 8);
            p += integerLength;
            *p = '.';
            std::memcpy(p + 1, &ZeroChars, 16);
            const uint64_t fractionChars = EightDigits(fraction * 100);
            std::memcpy(p + 1, &fractionChars, 8);
            return int32_t(p + 1 + decimals - out);
        }
    }
    return RoundedFloatText(value, x, decimals, out);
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

TDxfPartOptions& DxfPartOptions() {
    static TDxfPartOptions options;
    return options;
}

void TDxfNames::Assign(const TDxfNames& source) {
    FNames = source.FNames;
    FTaken = source.FTaken;
    FLastItem = nullptr;
    FLastName = nullptr;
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
    // The remembered lookup may point into the table the insertion rearranged.
    FLastItem = nullptr;
    FLastName = nullptr;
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
    FCapacity = FlushSize + 4096;
    FData = std::make_unique_for_overwrite<char[]>(size_t(FCapacity));
}

TDxfWriter::TDxfWriter(const TDxfWriter& source, TPartTag)
    : FFileName(source.FFileName), FCapacity(FlushSize + 4096),
      FFlushAt(std::numeric_limits<qsizetype>::max()), FDecimals(source.FDecimals) {
    FData = std::make_unique_for_overwrite<char[]>(size_t(FCapacity));
    FNames.Assign(source.FNames);
}

TDxfWriter::~TDxfWriter() {
    if (FFile && !FClosed)
        FFile->cancelWriting();
}

void TDxfWriter::SetDecimals(int32_t value) {
    FDecimals = std::clamp(value, 0, MaxDecimals);
}

void TDxfWriter::Grow(qsizetype size) {
    // An item is never split by a flush, so a long one (a polyline of many vertices) grows the buffer.
    const qsizetype capacity = std::max(FCapacity * 2, FSize + size);
    auto data = std::make_unique_for_overwrite<char[]>(size_t(capacity));
    std::copy_n(FData.get(), FSize, data.get());
    FData = std::move(data);
    FCapacity = capacity;
}

void TDxfWriter::BeginItem() {
    FItemStart = FSize;
}

void TDxfWriter::EndItem() {
    FItemStart = -1;
    FlushIfFull();
}

void TDxfWriter::CancelItem() {
    if (FItemStart >= 0)
        FSize = FItemStart;
    FItemStart = -1;
}

void TDxfWriter::Flush() {
    if (FSize == 0 || !FFile)
        return;
    if (FFile->write(FData.get(), FSize) != FSize)
        throw EWriteError();
    FSize = 0;
    StartWriteBack();
}

void TDxfWriter::StartWriteBack() {
#ifdef __linux__
    // The commit syncs the file before it takes the target's place; the disk is asked to take what has
    // been written so far while the rest is formatted, so that the sync at the end has little left to
    // wait for. Only a hint: a failure changes nothing.
    const qint64 written = FFile->pos();
    if (written - FWriteBackStart < WriteBackSize)
        return;
    if (!FFile->flush())
        return;
    const int handle = FFile->handle();
    if (handle >= 0)
        ::sync_file_range(handle, FWriteBackStart, written - FWriteBackStart, SYNC_FILE_RANGE_WRITE);
    FWriteBackStart = written;
#endif
}

void TDxfWriter::Warn(const QString& message) {
    if (FFile)
        DxfWarning(message);
    else
        FWarnings.push_back(message);
}

int32_t TDxfWriter::PartThreads(int64_t count) const {
    const TDxfPartOptions& options = DxfPartOptions();
    if (!FFile || FClosed || count < std::max<int64_t>(options.MinItems, 2) || options.PartItems < 1)
        return 1;
    int32_t threads = options.Threads;
    // The calling thread's writing of the file paces the run; a few threads formatting keep up with it.
    if (threads <= 0)
        threads = std::clamp(int32_t(std::thread::hardware_concurrency()), 1, 4);
    // No more threads than parts.
    const int64_t parts = (count + options.PartItems - 1) / options.PartItems;
    return int32_t(std::min<int64_t>(threads, parts));
}

void TDxfWriter::ResetPart() {
    FSize = 0;
    FItemStart = -1;
    FWarnings.clear();
}

void TDxfWriter::WritePart(TDxfWriter& part) {
    // The parts' items are complete, so nothing of this writer's own is left open: what it holds goes
    // first.
    FItemStart = -1;
    Flush();
    const qsizetype complete = part.FItemStart >= 0 ? part.FItemStart : part.FSize;
    if (complete > 0 && FFile->write(part.FData.get(), complete) != complete)
        throw EWriteError();
    StartWriteBack();
    for (const QString& message : part.FWarnings)
        DxfWarning(message);
    if (part.FItemStart >= 0) {
        // An item the part's writing stopped in: kept open here, as if it had been written here.
        const qsizetype size = part.FSize - part.FItemStart;
        char* const p = Reserve(size);
        std::copy_n(part.FData.get() + part.FItemStart, size, p);
        FItemStart = FSize;
        FSize += size;
    }
}

void TDxfWriter::WriteParts(
    int64_t count, int32_t threads,
    const std::function<void(TDxfWriter& part, int64_t first, int64_t last)>& format) {
    const int64_t partItems = std::max(DxfPartOptions().PartItems, 1);
    const int64_t partCount = (count + partItems - 1) / partItems;
    threads = int32_t(std::clamp<int64_t>(threads, 1, std::max<int64_t>(partCount, 1)));
    if (threads <= 1 || !FFile || FClosed) {
        format(*this, 0, count);
        return;
    }

    // A part's place in the run: done once a thread has formatted it.
    struct TSlot {
        std::unique_ptr<TDxfWriter> Part;
        std::exception_ptr Error;
        bool Done = false;
    };
    std::vector<TSlot> ready(static_cast<size_t>(partCount));
    // At most this many parts are being formatted or waiting to be written at a time; the buffers of
    // written parts are used again. A thread that finds them all taken sleeps until half of them are
    // free, and the calling thread, which writes the parts in order, formats a part itself rather than
    // sleep while the next one to write is not done: on a busy machine every sleep costs a thread its
    // turn on a processor.
    const int64_t window = 4 * int64_t(threads);
    std::vector<std::unique_ptr<TDxfWriter>> spare;
    spare.reserve(size_t(window));
    for (int64_t i = 0; i < std::min(window, partCount); ++i)
        spare.push_back(std::unique_ptr<TDxfWriter>(new TDxfWriter(*this, TPartTag{})));

    std::mutex mutex;
    std::condition_variable partDone;
    std::condition_variable roomFreed;
    int64_t next = 0;
    int64_t written = 0;
    int32_t sleeping = 0;
    bool stop = false;

    // Takes the next part and a buffer for it; the lock is held.
    const auto take = [&](std::unique_ptr<TDxfWriter>& part) {
        part = std::move(spare.back());
        spare.pop_back();
        return next++;
    };
    // Formats part Index into Part and hands it over as done.
    const auto formatPart = [&](int64_t index, std::unique_ptr<TDxfWriter> part) {
        std::exception_ptr error;
        try {
            format(*part, index * partItems, std::min(count, (index + 1) * partItems));
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex);
        TSlot& slot = ready[size_t(index)];
        slot.Part = std::move(part);
        slot.Error = error;
        slot.Done = true;
    };

    const auto work = [&] {
        for (;;) {
            int64_t index = 0;
            std::unique_ptr<TDxfWriter> part;
            {
                std::unique_lock lock(mutex);
                for (;;) {
                    if (stop || next >= partCount)
                        return;
                    if (next < written + window)
                        break;
                    ++sleeping;
                    roomFreed.wait(lock,
                                   [&] { return stop || next >= partCount || next <= written + window / 2; });
                    --sleeping;
                }
                index = take(part);
            }
            formatPart(index, std::move(part));
            // Only the calling thread waits for parts.
            partDone.notify_one();
        }
    };

    std::vector<std::thread> workers;
    // However the run ends, the threads stop and are joined before the parts go.
    struct TJoin {
        std::mutex& Mutex;
        std::condition_variable& RoomFreed;
        bool& Stop;
        std::vector<std::thread>& Workers;
        ~TJoin() {
            {
                std::lock_guard lock(Mutex);
                Stop = true;
            }
            RoomFreed.notify_all();
            for (std::thread& worker : Workers)
                worker.join();
        }
    } join{mutex, roomFreed, stop, workers};
    // The calling thread formats too, so one thread fewer is started.
    workers.reserve(size_t(threads - 1));
    for (int32_t i = 1; i < threads; ++i)
        workers.emplace_back(work);

    for (int64_t index = 0; index < partCount; ++index) {
        std::unique_ptr<TDxfWriter> part;
        std::exception_ptr error;
        for (;;) {
            int64_t own = -1;
            std::unique_ptr<TDxfWriter> ownPart;
            {
                std::unique_lock lock(mutex);
                TSlot& slot = ready[size_t(index)];
                if (!slot.Done) {
                    if (next < partCount && next < written + window)
                        own = take(ownPart);
                    else
                        partDone.wait(lock, [&] { return slot.Done; });
                }
                if (slot.Done) {
                    part = std::move(slot.Part);
                    error = slot.Error;
                    break;
                }
            }
            formatPart(own, std::move(ownPart));
        }
        WritePart(*part);
        if (error)
            std::rethrow_exception(error);
        part->ResetPart();
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            spare.push_back(std::move(part));
            written = index + 1;
            wake = sleeping > 0 && next <= written + window / 2;
        }
        if (wake)
            roomFreed.notify_all();
    }
}

char* TDxfWriter::PutLongCode(char* p, int32_t code) {
    char digits[12];
    char* end = digits;
    if (code < 0)
        *end++ = '-';
    end = PutUnsigned(end, code < 0 ? 0 - uint64_t(int64_t(code)) : uint64_t(code));
    for (qsizetype n = end - digits; n < 3; ++n)
        *p++ = ' ';
    p = std::copy(digits, end, p);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void TDxfWriter::RefuseFloat() {
    throw EConvertError(QStringLiteral("Invalid floating point operation"));
}

void TDxfWriter::RefuseWrite() {
    throw EWriteError();
}

void TDxfWriter::WriteString(int32_t code, const QString& s) {
    // Printable ASCII without "^" is written as it is; anything else is escaped and encoded (a
    // character takes at most 7 bytes).
    char* const start = Reserve(16 + 7 * s.size());
    char* p = PutCode(start, code);
    const char16_t* chars = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype size = s.size();
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char16_t u = chars[i];
        if (u < 0x20 || u >= 0x80 || u == u'^')
            break;
        *p++ = char(u);
    }
    if (i < size) {
        const std::array<uint8_t, 65536>& bytes = AnsiBytes();
        for (; i < size; ++i)
            p = PutDxfChar(p, chars[i], bytes);
    }
    *p++ = '\r';
    *p++ = '\n';
    FSize += p - start;
    FlushIfFull();
}

void TDxfWriter::WriteInt(int32_t code, int32_t value) {
    char* const start = Reserve(32);
    char* p = PutCode(start, code);
    // Right-aligned in 6 characters.
    char digits[12];
    char* end = digits;
    if (value < 0)
        *end++ = '-';
    end = PutUnsigned(end, value < 0 ? 0 - uint64_t(int64_t(value)) : uint64_t(value));
    for (qsizetype n = end - digits; n < 6; ++n)
        *p++ = ' ';
    p = std::copy(digits, end, p);
    *p++ = '\r';
    *p++ = '\n';
    FSize += p - start;
    FlushIfFull();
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
