// The .docx form of a WordDocument: WordprocessingML parts of our own in a zip package (libzip).
#pragma once

#include <QByteArray>
#include <QString>

namespace office {
class WordDocument;

namespace docx {

// The font of text that neither its paragraph nor its story was given one.
QString DefaultFontName();
double DefaultFontSize();

// The parts we author (UTF-8 XML, one element a line).
QByteArray DocumentXml(const WordDocument& document);
QByteArray HeaderXml(const WordDocument& document);
QByteArray FooterXml(const WordDocument& document);
// The styles part: the document's default font is the body's.
QByteArray StylesXml(const WordDocument& document);

// The whole package; the same document always gives the same bytes. Raises EOfficeError when the zip
// cannot be made.
QByteArray Package(const WordDocument& document);

} // namespace docx
} // namespace office
