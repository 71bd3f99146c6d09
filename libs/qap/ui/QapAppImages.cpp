/*
 * Draws the toolbar pictures from SVG fragments written in the code. SvgIcon wraps a fragment in a
 * common 16 by 16 frame and renders it to a pixmap icon; the two list functions call it once per
 * picture. Callers pick icons by position, so the order of the entries is part of the contract.
 */
#include "qap/ui/QapAppImages.h"

#include <QByteArray>
#include <QPixmap>

namespace {

// The body must use coordinates from 0 to 16, as the view box clips what lies outside. A fragment
// that cannot be rendered yields an empty icon, which still takes its place in the list, so later
// indexes do not move.
QIcon SvgIcon(const char* body) {
    const QByteArray svg =
        QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") +
        body + "</svg>";
    QPixmap pixmap;
    if (!pixmap.loadFromData(svg, "SVG"))
        return {};
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> AppImages() {
    return {
        // A blank page with a folded corner.
        SvgIcon(
            R"(<path d="M3 1h7l3 3v11H3z" fill="#fff" stroke="#456"/><path d="M10 1v3h3" fill="none" stroke="#456"/>)"),
        // An open folder.
        SvgIcon(
            R"(<path d="M1 4h5l1 1h7v9H1z" fill="#f2c94c" stroke="#8a6d1c"/><path d="M3 8h12l-2 6H1z" fill="#f7dc8a" stroke="#8a6d1c"/>)"),
        // A diskette.
        SvgIcon(
            R"(<path d="M2 2h10l2 2v10H2z" fill="#3d6fb6" stroke="#1f3d66"/><rect x="4" y="2" width="7" height="4" fill="#fff"/><rect x="4" y="9" width="8" height="5" fill="#dde"/>)"),
    };
}

// Insert new pictures at the end: one put in the middle would shift the indexes after it.
QList<QIcon> CadViewImages() {
    return {
        SvgIcon(
            R"(<rect x="2" y="3" width="12" height="10" fill="none" stroke="#333" stroke-dasharray="2 1"/><circle cx="8" cy="8" r="2" fill="#36c"/>)"),
        SvgIcon(
            R"(<rect x="1" y="1" width="14" height="14" fill="none" stroke="#333"/><rect x="4" y="4" width="8" height="8" fill="#36c"/>)"),
        SvgIcon(
            R"(<path d="M6 3L2 7l4 4M2 7h9a3 3 0 0 1 0 6H8" fill="none" stroke="#333" stroke-width="1.5"/>)"),
        SvgIcon(
            R"(<path d="M8 1v14M1 8h14M8 1l-2 2m2-2l2 2M8 15l-2-2m2 2l2-2M1 8l2-2M1 8l2 2M15 8l-2-2m2 2l-2 2" fill="none" stroke="#333"/>)"),
        SvgIcon(
            R"(<circle cx="6.5" cy="6.5" r="4.5" fill="#fff" stroke="#333"/><path d="M10 10l5 5M4 6.5h5M6.5 4v5" stroke="#333" stroke-width="1.5"/>)"),
        SvgIcon(
            R"(<circle cx="6.5" cy="6.5" r="4.5" fill="#fff" stroke="#333"/><path d="M10 10l5 5M4 6.5h5" stroke="#333" stroke-width="1.5"/>)"),
        SvgIcon(
            R"(<rect x="2" y="2" width="12" height="12" fill="none" stroke="#333"/><path d="M5 11l3-6 3 6z" fill="#3a3"/>)"),
        SvgIcon(R"(<path d="M13 8a5 5 0 1 1-2-4M11 1v3h3" fill="none" stroke="#333" stroke-width="1.5"/>)"),
    };
}
