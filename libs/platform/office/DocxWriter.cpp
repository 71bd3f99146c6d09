/*
 * Turns a WordDocument into the bytes of a .docx package. Package gathers the parts, three of them
 * fixed texts and four generated from the document, and zips them into a memory buffer whose
 * content it returns. The generated parts go through Writer, which walks a story's blocks down to
 * paragraphs, tables and runs. They all rest on the same Defaults font: StylesXml states it as the
 * document default, and the other parts write a font only where it differs, so the two sides must
 * change together. Part names and relationship ids in the fixed texts must match those used by
 * Package and DocumentXml.
 */
#include "platform/office/DocxWriter.h"

#include "platform/office/OfficeErrors.h"
#include "platform/office/Word.h"

#include <QXmlStreamWriter>
#include <cmath>
#include <ctime>
#include <zip.h>

namespace office::docx {

using namespace wordmodel;

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Converts points to twentieths of a point, the unit WordprocessingML uses for widths, indents and
// margins, rounded to a whole number: 12.5 points give 250.
QString Twips(double points) {
    return QString::number(qRound64(points * 20));
}

// Keeps only what XML 1.0 may carry; Word's control characters are handled before this.
QString XmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is copied as a unit and the index moves past its second half. A
        // half without its partner falls to the next branch and is dropped, because it is not a
        // character XML can carry.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF ||
                   (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                    c != QLatin1Char('\r'))) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

// Writes one XML part into the byte array it is given. Each Start needs its End, and Attr belongs
// to the element opened last by Start or Empty, so attributes have to be written before any child
// element or text.
class Writer {
public:
    Writer(QByteArray* out, const wordmodel::Font& defaults) : x(out), FDefaults(defaults) {
        // Formatting with indent 0 puts elements on lines of their own without leading spaces.
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(0);
        x.writeStartDocument(QStringLiteral("1.0"), true);
    }
    // Ends the document, so the byte array is complete only after the Writer is gone. The
    // functions that use one therefore keep it in an inner block and return the array after that
    // block.
    ~Writer() { x.writeEndDocument(); }

    void Start(const char* name) { x.writeStartElement(QLatin1String(name)); }
    void End() { x.writeEndElement(); }
    void Attr(const char* name, const QString& value) { x.writeAttribute(QLatin1String(name), value); }
    // The element stays open for attributes until something else is written, so callers may add
    // more with Attr right after this call, beyond the one passed here.
    void Empty(const char* name, const char* attr = nullptr, const QString& value = QString()) {
        x.writeEmptyElement(QLatin1String(name));
        if (attr)
            Attr(attr, value);
    }
    // Declares the w: and r: prefixes that the element and attribute names spell out literally. It
    // must directly follow the Start of the root element, since the declarations are written as
    // that element's attributes.
    void Namespaces() {
        x.writeAttribute(QStringLiteral("xmlns:w"), W);
        x.writeAttribute(QStringLiteral("xmlns:r"), R);
    }

    // The run properties of a font that differ from the document's defaults.
    void Font(const wordmodel::Font& full) {
        // The type needs its namespace here because this method's own name hides it inside the
        // class; Paragraph and Story are in the same position. A field left unset in this copy
        // means that nothing is written for it.
        wordmodel::Font font;
        if (full.name != FDefaults.name)
            font.name = full.name;
        if (full.size != FDefaults.size)
            font.size = full.size;
        if (!font.name && !font.size)
            return;
        Start("w:rPr");
        if (font.name) {
            Empty("w:rFonts");
            Attr("w:ascii", *font.name);
            Attr("w:hAnsi", *font.name);
            Attr("w:cs", *font.name);
        }
        if (font.size) {
            // Word stores font sizes in half-points: 10.5 points give 21. The lower limit of 2
            // keeps a tiny or zero size at one point.
            const QString half = QString::number(std::max<qint64>(qRound64(*font.size * 2), 2));
            Empty("w:sz", "w:val", half);
            Empty("w:szCs", "w:val", half);
        }
        End();
    }

    // A run of text: tabs and line breaks become their own elements.
    void Text(const QString& text, const wordmodel::Font& font) {
        Start("w:r");
        Font(font);
        QString chunk;
        // Writes the text gathered so far as one w:t element and empties the chunk. With no text
        // it writes nothing, so neighbouring tabs or breaks leave no empty w:t between them.
        auto flush = [&] {
            if (chunk.isEmpty())
                return;
            x.writeStartElement(QStringLiteral("w:t"));
            // Without xml:space="preserve" Word drops blanks at the ends of a w:t, and words split
            // over two runs would join up.
            if (chunk.front().isSpace() || chunk.back().isSpace())
                x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(chunk);
            x.writeEndElement();
            chunk.clear();
        };
        // "a\tb" gives a w:t with a, a w:tab and a w:t with b, all in one run. The pending text is
        // flushed before each tab or break so that the order is kept.
        for (const QChar c : XmlSafe(text)) {
            if (c == QLatin1Char('\t')) {
                flush();
                Empty("w:tab");
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                flush();
                Empty("w:br");
            } else {
                chunk += c;
            }
        }
        // Text after the last tab or break is still in the chunk and would be lost without this
        // flush.
        flush();
        End();
    }

    // Writes a page number field for wdFieldPage and a page count field for any other type. The
    // "1" is only the stored result, shown until the field is computed again.
    void Field(int type, const wordmodel::Font& font) {
        Start("w:fldSimple");
        Attr("w:instr", type == word::wdFieldPage ? QStringLiteral(" PAGE ") : QStringLiteral(" NUMPAGES "));
        Text(QStringLiteral("1"), font);
        End();
    }

    void Paragraph(const wordmodel::Paragraph& p, const wordmodel::Font& base) {
        // The font is settled in three steps, each overriding the one before: built-in default,
        // the story's base font, the paragraph's own font. Name and size are independent, so a
        // base size of 10 with a paragraph name of Arial gives Arial 10. Both are set from the
        // start and stay set.
        wordmodel::Font font{DefaultFontName(), DefaultFontSize()};
        if (base.name)
            font.name = base.name;
        if (base.size)
            font.size = base.size;
        if (p.font.name)
            font.name = p.font.name;
        if (p.font.size)
            font.size = p.font.size;
        Start("w:p");
        const ParagraphFormat& f = p.format;
        const bool indented = f.leftIndent != 0 || f.rightIndent != 0 || f.firstLineIndent != 0;
        const bool ownFont = font.name != FDefaults.name || font.size != FDefaults.size;
        // w:pPr is left out when it would be empty. Its children follow the order the schema
        // prescribes: w:ind, w:jc, w:rPr.
        if (indented || f.alignment != word::wdAlignParagraphLeft || ownFont) {
            Start("w:pPr");
            if (indented) {
                Empty("w:ind");
                Attr("w:left", Twips(f.leftIndent));
                Attr("w:right", Twips(f.rightIndent));
                // A negative first-line indent is a hanging one, which has its own attribute and
                // takes a positive amount: -18 points become w:hanging="360".
                if (f.firstLineIndent < 0)
                    Attr("w:hanging", Twips(-f.firstLineIndent));
                else
                    Attr("w:firstLine", Twips(f.firstLineIndent));
            }
            // Indexed by the alignment value itself, so the entries must stay in the order of
            // Word's constants: left 0, center 1, right 2, justify 3.
            static const char* const jc[] = {"left", "center", "right", "both"};
            if (f.alignment != word::wdAlignParagraphLeft)
                Empty("w:jc", "w:val", QLatin1String(jc[f.alignment]));
            Font(font); // the paragraph mark's font sets the height of an empty paragraph
            End();
        }
        // A piece with a non-zero field type is written as a field and its text is ignored. Empty
        // text makes no run, so a paragraph without content still comes out as a w:p that holds
        // its line.
        for (const Inline& piece : p.content) {
            if (piece.field)
                Field(piece.field, font);
            else if (!piece.text.isEmpty())
                Text(piece.text, font);
        }
        End();
    }

    // An unset border is written as a default-constructed Border. Line style none becomes "nil"
    // and every other style a single line. The width goes out unscaled, and w:sz counts eighths of
    // a point, so 4 means half a point.
    void BorderElement(const char* name, const std::optional<Border>& border) {
        const Border b = border.value_or(Border{});
        Empty(name);
        if (b.lineStyle == word::wdLineStyleNone) {
            Attr("w:val", QStringLiteral("nil"));
            return;
        }
        Attr("w:val", QStringLiteral("single"));
        Attr("w:sz", QString::number(b.lineWidth));
        Attr("w:space", QStringLiteral("0"));
        Attr("w:color", QStringLiteral("auto"));
    }

    // Writes the table's properties, then its column grid, then the rows, as the schema demands.
    // The children of w:tblPr are in schema order too, so a new one has to go in at its proper
    // place.
    void Table(const WordTable& table, const wordmodel::Font& base) {
        Start("w:tbl");
        Start("w:tblPr");
        double total = 0;
        for (double width : table.ColumnWidths())
            total += width;
        Empty("w:tblW");
        Attr("w:w", Twips(total));
        Attr("w:type", QStringLiteral("dxa"));
        if (table.Spacing() > 0) {
            Empty("w:tblCellSpacing");
            Attr("w:w", Twips(table.Spacing()));
            Attr("w:type", QStringLiteral("dxa"));
        }
        Start("w:tblBorders");
        // The first four names serve again for the cell margins and the cell borders below, so
        // top, left, bottom, right must stay in front and in this order. The slots of TableBorders
        // follow the same sequence, with the two inner borders last.
        static const char* const sides[] = {"w:top",   "w:left",    "w:bottom",
                                            "w:right", "w:insideH", "w:insideV"};
        for (int slot = 0; slot < 6; ++slot)
            BorderElement(sides[slot], table.TableBorders()[slot]);
        End();
        // A fixed layout makes Word keep the given column widths instead of fitting them to the
        // content.
        Empty("w:tblLayout", "w:type", QStringLiteral("fixed"));
        Start("w:tblCellMar");
        const double paddings[] = {table.TopPadding(), table.LeftPadding(), table.BottomPadding(),
                                   table.RightPadding()};
        for (int side = 0; side < 4; ++side) {
            Empty(sides[side]);
            Attr("w:w", Twips(paddings[side]));
            Attr("w:type", QStringLiteral("dxa"));
        }
        End();
        End(); // tblPr
        Start("w:tblGrid");
        for (double width : table.ColumnWidths())
            Empty("w:gridCol", "w:w", Twips(width));
        End();
        const auto& widths = table.ColumnWidths();
        for (const Row& row : table.RowList()) {
            Start("w:tr");
            // w:trPr appears only when one of its two flags has something to say: the row must not
            // split over pages, or it repeats as a heading.
            if (!row.allowBreakAcrossPages || row.headingFormat) {
                Start("w:trPr");
                if (!row.allowBreakAcrossPages)
                    Empty("w:cantSplit");
                if (row.headingFormat)
                    Empty("w:tblHeader");
                End();
            }
            // The grid column where the next cell starts. With widths 50, 100 and 80, a cell
            // spanning two columns gets 150 points (3000 twips) and moves this to 2, so the next
            // cell gets 80 (1600 twips).
            size_t grid = 0;
            for (const Cell& cell : row.cells) {
                double width = 0;
                // The second condition stops a span that reaches past the last column, so such a
                // cell gets the width of the columns that exist.
                for (int k = 0; k < cell.gridSpan && grid + k < widths.size(); ++k)
                    width += widths[grid + k];
                grid += cell.gridSpan;
                Start("w:tc");
                Start("w:tcPr");
                Empty("w:tcW");
                Attr("w:w", Twips(width));
                Attr("w:type", QStringLiteral("dxa"));
                if (cell.gridSpan > 1)
                    Empty("w:gridSpan", "w:val", QString::number(cell.gridSpan));
                // Only borders set on the cell itself are written; for the others the table's
                // borders apply. A border set to style none is still written, as "nil", and so
                // switches the table's line off on that side.
                bool any = false;
                for (const auto& border : cell.borders)
                    any = any || border.has_value();
                if (any) {
                    Start("w:tcBorders");
                    for (int side = 0; side < 4; ++side)
                        if (cell.borders[side])
                            BorderElement(sides[side], cell.borders[side]);
                    End();
                }
                // Top is the format's default and needs no element; anything that is neither top
                // nor center is written as bottom.
                if (cell.verticalAlignment != word::wdCellAlignVerticalTop)
                    Empty("w:vAlign", "w:val",
                          cell.verticalAlignment == word::wdCellAlignVerticalCenter
                              ? QStringLiteral("center")
                              : QStringLiteral("bottom"));
                End(); // tcPr
                // The format wants at least one paragraph in each cell and none is added here, so
                // the model has to supply it. Cell paragraphs inherit the base font of the story
                // that holds the table.
                for (const wordmodel::Paragraph* p : cell.paragraphs)
                    Paragraph(*p, base);
                End(); // tc
            }
            End(); // tr
        }
        End(); // tbl
    }

    void Story(const wordmodel::Story& story) {
        for (const Block& block : story.blocks) {
            // A block without a paragraph is taken to be a table, so one of the two pointers must
            // be set.
            if (block.paragraph)
                Paragraph(*block.paragraph, story.baseFont);
            else
                Table(*block.table, story.baseFont);
        }
    }

    QXmlStreamWriter x;
    wordmodel::Font FDefaults;
};

// The document's default font: the body's own where it was given one.
wordmodel::Font Defaults(const WordDocument& document) {
    // Both fields of the result are always filled, which lets StylesXml dereference them without a
    // test.
    const wordmodel::Font& body = document.StoryData(MainStory).baseFont;
    return {body.name.value_or(DefaultFontName()), body.size.value_or(DefaultFontSize())};
}

// Builds a part that is nothing but one story under the given root element. It serves the header
// and the footer; the body has its own function because its section settings follow the story.
QByteArray StoryPart(const WordDocument& document, StoryId id, const char* root) {
    QByteArray out;
    {
        Writer w(&out, Defaults(document));
        w.Start(root);
        w.Namespaces();
        w.Story(document.StoryData(id));
        w.End();
    }
    return out;
}

} // namespace

QString DefaultFontName() {
    return QStringLiteral("Times New Roman");
}
double DefaultFontSize() {
    return 12;
}

QByteArray DocumentXml(const WordDocument& document) {
    QByteArray out;
    {
        Writer w(&out, Defaults(document));
        w.Start("w:document");
        w.Namespaces();
        w.Start("w:body");
        w.Story(document.StoryData(MainStory));
        // The section properties must be the last child of w:body, hence after the story.
        w.Start("w:sectPr");
        w.Empty("w:headerReference");
        w.Attr("w:type", QStringLiteral("default"));
        // This id and rIdFooter1 are resolved through DocumentRels; renaming one there or here
        // alone breaks the reference.
        w.Attr("r:id", QStringLiteral("rIdHeader1"));
        w.Empty("w:footerReference");
        w.Attr("w:type", QStringLiteral("default"));
        w.Attr("r:id", QStringLiteral("rIdFooter1"));
        const PageSetup& setup = document.PageSetupData();
        const bool landscape = setup.orientation == word::wdOrientLandscape;
        // Landscape needs both the swapped width and height and the w:orient attribute; the
        // attribute alone does not turn the page.
        w.Empty("w:pgSz");
        w.Attr("w:w", landscape ? QStringLiteral("16838") : QStringLiteral("11906")); // A4
        w.Attr("w:h", landscape ? QStringLiteral("11906") : QStringLiteral("16838"));
        if (landscape)
            w.Attr("w:orient", QStringLiteral("landscape"));
        w.Empty("w:pgMar");
        w.Attr("w:top", Twips(setup.topMargin));
        w.Attr("w:right", Twips(setup.rightMargin));
        w.Attr("w:bottom", Twips(setup.bottomMargin));
        w.Attr("w:left", Twips(setup.leftMargin));
        w.Attr("w:header", QStringLiteral("709"));
        w.Attr("w:footer", QStringLiteral("709"));
        w.Attr("w:gutter", QStringLiteral("0"));
        w.End(); // sectPr
        w.End(); // body
        w.End(); // document
    }
    return out;
}

QByteArray HeaderXml(const WordDocument& document) {
    return StoryPart(document, HeaderStory, "w:hdr");
}
QByteArray FooterXml(const WordDocument& document) {
    return StoryPart(document, FooterStory, "w:ftr");
}

QByteArray StylesXml(const WordDocument& document) {
    const wordmodel::Font defaults = Defaults(document);
    const QString name = *defaults.name;
    // Same rounding and lower limit as in Writer::Font, so that sizes in the styles and in the
    // runs agree.
    const QString half = QString::number(std::max<qint64>(qRound64(*defaults.size * 2), 2));
    QByteArray out;
    {
        Writer w(&out, defaults);
        w.Start("w:styles");
        w.Namespaces();
        // Runs in the default font carry no font properties of their own and take name and size
        // from here.
        w.Start("w:docDefaults");
        w.Start("w:rPrDefault");
        w.Start("w:rPr");
        w.Empty("w:rFonts");
        w.Attr("w:ascii", name);
        w.Attr("w:hAnsi", name);
        w.Attr("w:cs", name);
        w.Attr("w:eastAsia", name);
        w.Empty("w:sz", "w:val", half);
        w.Empty("w:szCs", "w:val", half);
        w.Empty("w:lang");
        w.Attr("w:val", QStringLiteral("ru-RU"));
        w.Attr("w:eastAsia", QStringLiteral("ru-RU"));
        w.Attr("w:bidi", QStringLiteral("ar-SA"));
        w.End();
        w.End();
        w.Empty("w:pPrDefault");
        w.End(); // docDefaults
        // The two default styles, one for paragraphs and one for tables, apply wherever the
        // document names no style, and the parts written here name none.
        w.Start("w:style");
        w.Attr("w:type", QStringLiteral("paragraph"));
        w.Attr("w:default", QStringLiteral("1"));
        w.Attr("w:styleId", QStringLiteral("Normal"));
        w.Empty("w:name", "w:val", QStringLiteral("Normal"));
        w.Empty("w:qFormat");
        w.End();
        w.Start("w:style");
        w.Attr("w:type", QStringLiteral("table"));
        w.Attr("w:default", QStringLiteral("1"));
        w.Attr("w:styleId", QStringLiteral("TableNormal"));
        w.Empty("w:name", "w:val", QStringLiteral("Normal Table"));
        w.Start("w:tblPr");
        w.Empty("w:tblInd");
        w.Attr("w:w", QStringLiteral("0"));
        w.Attr("w:type", QStringLiteral("dxa"));
        w.End();
        w.End();
        w.End(); // styles
    }
    return out;
}

namespace {

// The Override entries name parts by their absolute path in the package and must match the names
// in Package. The text starts right after the opening parenthesis because nothing may stand before
// an XML declaration.
const char* const ContentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>
<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>
</Types>
)";

const char* const PackageRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>
)";

// The targets are relative to the word folder, where document.xml lies.
const char* const DocumentRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rIdHeader1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>
<Relationship Id="rIdFooter1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>
</Relationships>
)";

// Copies the reason out of the zip error and raises it as EOfficeError with STG_E_WRITEFAULT. It
// never returns, so the failure branches in Package need no return after it.
[[noreturn]] void ZipFailed(zip_error_t* error) {
    const QString reason = QString::fromUtf8(zip_error_strerror(error));
    throw EOfficeError(messages::CannotWrite(QStringLiteral(".docx"), reason), hresult::STG_E_WRITEFAULT);
}

} // namespace

QByteArray Package(const WordDocument& document) {
    // The archive does not copy these bytes and reads them only in zip_close, so this array has to
    // live until then.
    const std::pair<const char*, QByteArray> parts[] = {
        {"[Content_Types].xml", QByteArray(ContentTypes)},
        {"_rels/.rels", QByteArray(PackageRels)},
        {"word/document.xml", DocumentXml(document)},
        {"word/_rels/document.xml.rels", QByteArray(DocumentRels)},
        {"word/styles.xml", StylesXml(document)},
        {"word/header1.xml", HeaderXml(document)},
        {"word/footer1.xml", FooterXml(document)},
    };

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        ZipFailed(&error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // A failed open does not take over the source, so it is still ours to free.
        zip_source_free(buffer);
        ZipFailed(&error);
    }
    zip_source_keep(buffer); // the buffer outlives the archive: it holds the result
    // For failures while the archive is open. The error codes are copied first, because
    // zip_discard destroys the archive and its error with it; then our own reference to the buffer
    // is released.
    auto fail = [&] {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                      zip_error_code_system(zip_get_error(archive)));
        zip_discard(archive);
        zip_source_free(buffer);
        ZipFailed(&error);
    };
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source)
            fail();
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds; after a failure it must be
            // freed here.
            zip_source_free(source);
            fail();
        }
        // A fixed time keeps the package the same for the same document.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0 ||
            zip_file_set_mtime(archive, zip_uint64_t(index), time_t(946684800), 0) < 0)
            fail();
    }
    // The compressing and writing happen here. If it fails the archive stays open, so fail may
    // still read its error and discard it.
    if (zip_close(archive) < 0)
        fail();

    QByteArray result;
    // Moving to the end makes zip_source_tell below return the package size; the position then
    // goes back to the start for reading.
    if (zip_source_open(buffer) < 0 || zip_source_seek(buffer, 0, SEEK_END) < 0) {
        zip_error_set(&error, ZIP_ER_INTERNAL, 0);
        zip_source_free(buffer);
        ZipFailed(&error);
    }
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    result.resize(qsizetype(size));
    const zip_int64_t read = zip_source_read(buffer, result.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    // Tested after the buffer is closed and freed, so raising here leaves nothing open. A short
    // read raises instead of returning a truncated package.
    if (read != size) {
        zip_error_set(&error, ZIP_ER_READ, 0);
        ZipFailed(&error);
    }
    return result;
}

} // namespace office::docx
