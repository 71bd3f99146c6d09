#include "CulvertActionImages.h"

#include <QByteArray>
#include <QPixmap>

namespace {

QIcon SvgIcon(const char* body) {
    const QByteArray svg =
        QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") +
        body + "</svg>";
    QPixmap pixmap;
    if (!pixmap.loadFromData(svg, "SVG"))
        return {};
    return QIcon(pixmap);
}

// A pipe seen from the side, the picture most commands build on.
#define PIPE R"(<rect x="1" y="6" width="14" height="5" rx="1" fill="#9ab" stroke="#345"/>)"
// A small document page.
#define PAGE R"(<path d="M3 1h7l3 3v11H3z" fill="#fff" stroke="#456"/>)"

} // namespace

QList<QIcon> CulvertActionImages() {
    return {
        // 0: unused slot of the list.
        SvgIcon(R"(<circle cx="8" cy="8" r="3" fill="#bbb"/>)"),
        // 1: lay out the pipe: sections with joints.
        SvgIcon(PIPE R"(<path d="M5 6v5M8 6v5M11 6v5" stroke="#345"/>)"),
        // 2: statement in the spreadsheet.
        SvgIcon(PAGE R"(<path d="M5 6h6M5 9h6M5 12h6M8 5v8" stroke="#2a7"/>)"),
        // 3: statement in the word processor.
        SvgIcon(PAGE R"(<path d="M5 6h6M5 8h6M5 10h6M5 12h4" stroke="#26c"/>)"),
        // 4: drawing sheet.
        SvgIcon(
            R"(<rect x="1" y="2" width="14" height="12" fill="#fff" stroke="#456"/><path d="M3 11l4-5 3 3 3-4" fill="none" stroke="#c33"/>)"),
        // 5: project structure window.
        SvgIcon(
            R"(<path d="M3 2v11h5M3 7h5" fill="none" stroke="#456"/><rect x="8" y="5" width="6" height="4" fill="#9ab"/><rect x="8" y="11" width="6" height="4" fill="#9ab"/>)"),
        // 6: main parameters window.
        SvgIcon(
            R"(<rect x="2" y="1" width="12" height="14" fill="#fff" stroke="#456"/><path d="M4 4h8M4 7h8M4 10h5" stroke="#333"/>)"),
        // 7: hydraulics window: water waves.
        SvgIcon(
            R"(<path d="M1 6q2-2 4 0t4 0 4 0 2 0M1 10q2-2 4 0t4 0 4 0 2 0" fill="none" stroke="#27c" stroke-width="1.5"/>)"),
        // 8: design levels window: level marks.
        SvgIcon(R"(<path d="M2 13h12M8 3v10M5 6l3 3 3-3" fill="none" stroke="#333"/>)"),
        // 9: works quantities window: a table.
        SvgIcon(
            R"(<rect x="1" y="2" width="14" height="12" fill="#fff" stroke="#456"/><path d="M1 6h14M1 10h14M6 2v12" stroke="#456"/>)"),
        // 10: project properties.
        SvgIcon(
            R"(<path d="M1 4h5l1 1h7v9H1z" fill="#f2c94c" stroke="#8a6d1c"/><circle cx="11" cy="10" r="2" fill="#fff" stroke="#333"/>)"),
        // 11: object properties.
        SvgIcon(
            R"(<path d="M1 12l7-8 7 8z" fill="#cb9" stroke="#654"/><circle cx="11" cy="11" r="2" fill="#fff" stroke="#333"/>)"),
        // 12: pipe construction properties.
        SvgIcon(PIPE R"(<circle cx="12" cy="12" r="2.5" fill="#fff" stroke="#333"/>)"),
        // 13: final variant: a check mark on the pipe.
        SvgIcon(PIPE R"(<path d="M4 8l3 3 6-7" fill="none" stroke="#2a2" stroke-width="2"/>)"),
        // 14: new object.
        SvgIcon(
            R"(<path d="M1 13l7-8 7 8z" fill="#cb9" stroke="#654"/><path d="M12 1v6M9 4h6" stroke="#2a2" stroke-width="2"/>)"),
        // 15: new pipe construction.
        SvgIcon(PIPE R"(<path d="M12 0v6M9 3h6" stroke="#2a2" stroke-width="2"/>)"),
        // 16: delete.
        SvgIcon(R"(<path d="M3 3l10 10M13 3L3 13" stroke="#c22" stroke-width="2.5"/>)"),
        // 17: project parameters into the comment.
        SvgIcon(
            R"(<path d="M1 4h5l1 1h7v9H1z" fill="#f2c94c" stroke="#8a6d1c"/><path d="M4 9h7M4 11h5" stroke="#333"/>)"),
        // 18: object parameters into the comment.
        SvgIcon(R"(<path d="M1 12l7-8 7 8z" fill="#cb9" stroke="#654"/><path d="M5 11h6" stroke="#333"/>)"),
        // 19: variant parameters into the comment.
        SvgIcon(PIPE R"(<path d="M3 14h10" stroke="#333"/>)"),
        // 20: constructions library: books.
        SvgIcon(
            R"(<rect x="2" y="3" width="3" height="11" fill="#c55"/><rect x="6" y="2" width="3" height="12" fill="#57c"/><rect x="10" y="4" width="3" height="10" fill="#5a5"/>)"),
        // 21: open.
        SvgIcon(
            R"(<path d="M1 4h5l1 1h7v9H1z" fill="#f2c94c" stroke="#8a6d1c"/><path d="M3 8h12l-2 6H1z" fill="#f7dc8a" stroke="#8a6d1c"/>)"),
        // 22: clone object.
        SvgIcon(
            R"(<path d="M1 12l5-6 5 6z" fill="#cb9" stroke="#654"/><path d="M5 14l5-6 5 6z" fill="#dca" stroke="#654"/>)"),
        // 23: clone pipe construction.
        SvgIcon(
            R"(<rect x="1" y="3" width="11" height="4" rx="1" fill="#9ab" stroke="#345"/><rect x="4" y="9" width="11" height="4" rx="1" fill="#bcd" stroke="#345"/>)"),
        // 24: 3D model: a box.
        SvgIcon(
            R"(<path d="M2 5l6-3 6 3v7l-6 3-6-3z" fill="#bcd" stroke="#345"/><path d="M2 5l6 3 6-3M8 8v7" fill="none" stroke="#345"/>)"),
    };
}
