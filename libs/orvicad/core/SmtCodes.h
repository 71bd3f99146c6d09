// The code table: integer codes of survey lines and points with a short name, a colour and a value, read
// from an INI file (the installation's "Codes.ini", windows-1251). Each section lists codes:
//   [Section name]
//   <code>=<name>;<red>,<green>,<blue>;<value>
// Colour and value may be left empty. The fields of a line are separated by ';' and the colour parts by
// ','; blanks and control characters before a field are skipped, blanks after it stay part of it.
#pragma once

#include "orvicad/core/Array.h"

#include <QString>
#include <cstdint>

#pragma pack(push, 1)
// A code (28 bytes): the name is a length byte and up to 15 windows-1251 characters; the colour is RGB
// with red in the low byte, -1 when none is given; the value is 0 when none is given.
struct TSmtCodeRec {
    int32_t Code = 0;
    uint8_t Name[16] = {};
    int32_t Color = 0;
    int32_t Value = 0;

    QString GetName() const;
    // Longer names are cut to 15 characters.
    void SetName(const QString& name);
};

// A section (40 bytes): its name (a length byte and up to 31 windows-1251 characters) and the range of
// the codes it listed; an empty section has MinCode 2147483647 and MaxCode -2147483647.
struct TCdpRec {
    uint8_t Name[32] = {};
    int32_t MinCode = 0;
    int32_t MaxCode = 0;

    QString GetName() const;
    // Longer names are cut to 31 characters.
    void SetName(const QString& name);
};
#pragma pack(pop)
static_assert(sizeof(TSmtCodeRec) == 28);
static_assert(sizeof(TCdpRec) == 40);

// Code records, keyed exactly by their code.
class TSmtArray : public TArray {
public:
    explicit TSmtArray(TOrvicadObject* owner = nullptr);
    double GetKey(const void* rec) const override;
};

// Section records in the order the sections were read.
class TCdpArray : public TArray {
public:
    explicit TCdpArray(TOrvicadObject* owner = nullptr);
};

class TSmtCodes {
public:
    TSmtCodes();
    TSmtCodes(const TSmtCodes&) = delete;
    TSmtCodes& operator=(const TSmtCodes&) = delete;

    // Sorted by code.
    TSmtArray& Codes() { return FCodes; }
    const TSmtArray& Codes() const { return FCodes; }
    TCdpArray& Sections() { return FSections; }
    const TCdpArray& Sections() const { return FSections; }

    // Adds the codes of every section of the file, in file order, to what the table holds; a code listed
    // again replaces its record. A key, colour part or value that is not an integer raises EConvertError
    // and ends the load (codes added before stay). A file that cannot be opened raises EFOpenError.
    void LoadFromIniFile(const QString& fileName);
    // "<code> <name>" for a listed code, else the code alone.
    QString GetCodeText(int32_t code) const;
    // The colour of the code; Default when it is not listed or has no colour.
    int32_t GetCodeValue(int32_t code, int32_t defaultValue) const;
    // The record of the code; false when it is not listed.
    bool FindCode(int32_t code, TSmtCodeRec& rec) const;

private:
    TSmtArray FCodes;
    TCdpArray FSections;
};
