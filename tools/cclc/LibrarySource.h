// The constructions library's readable source, its compiler and its dumper.
//
// Source layout (data/library/README.md describes it for authors): the root folder holds one folder per
// construction; every node is a folder named "NN-<text>" (NN, a decimal number, orders the siblings;
// the text is for people) with a "node.htf" in it, and a group with a table also has a "rows.csv".
//
// node.htf (UTF-8, INI like the table description files):
//   [Node]  Kind = construction | group | item; Guid (constructions and groups); Name; Caption;
//           Structure (a group's table description file name, an item's record-structure text);
//           RecordSize (only when the record is longer than its [Fields], or has no description).
//           A value with blanks at its ends, a leading '"' or control characters is written in double
//           quotes with the escapes \" \\ \r \n \t and \uXXXX.
//   [Fields] and the display sections ([Columns], [HorizLines], [VertLines], [Captions], [PickList%d]):
//           the group's table description, installed into the Hats folder under Structure in
//           windows-1251.
// rows.csv (UTF-8): a header of the field names, then one record per line. C fields are texts (in
// double quotes when they hold a comma, a quote, blanks at their ends or begin with '#'), N fields
// integers or numbers with "." as the decimal separator. A cell "#<hex>" gives a field's bytes as they
// are (a field that is no canonical text or number); a last column "#" holds the bytes of a record
// beyond its fields, and a table without description has the single column "#" of whole records.
#pragma once

#include "qfc/Exception.h"

#include <QByteArray>
#include <QString>
#include <map>

namespace cclc {

// A fault of the source, named by file and line ("<file>:<line>: <text>", or "<file>: <text>").
class ESourceError : public Exception {
public:
    ESourceError(const QString& file, int line, const QString& text);
};

// The compiled library and the table descriptions to install (file name -> windows-1251 bytes).
struct TCompiled {
    QByteArray Library;
    std::map<QString, QByteArray> Hats;
};

// Compiles the source tree below SourceDir. Raises ESourceError for any fault of the source, among them
// a group's Structure that names a file of TemplatesDir (the report templates installed in the same
// Hats folder, when given) or, for a table without description, a file another group describes.
TCompiled CompileLibrary(const QString& sourceDir, const QString& templatesDir = QString());
// Writes the library to OutFile and the descriptions into HatsDir, each file written whole and put in
// its place only when complete.
void WriteCompiled(const TCompiled& compiled, const QString& outFile, const QString& hatsDir);

// The source files of a library, relative path ("01-Box/node.htf") -> bytes.
using TSourceFiles = std::map<QString, QByteArray>;

// The source tree of a compiled library; the groups' descriptions are read from HatsDir. Raises the
// library reader's errors for a damaged library.
TSourceFiles DumpLibrary(const QByteArray& library, const QString& hatsDir);
// Writes the files below OutDir, which must not exist or be empty; nothing is left behind on failure.
void WriteSourceFiles(const TSourceFiles& files, const QString& outDir);

} // namespace cclc
