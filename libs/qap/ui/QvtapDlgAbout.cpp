/*
 * Restyles the inherited about box and turns two of its labels into links. The constructor hangs
 * three labels of its own on the client area, recolours the window and the texts, and places
 * everything at fixed pixel positions around a banner drawn from inline SVG. QLabel has no click
 * signal, so the box installs itself as event filter on the web and mail labels, and eventFilter
 * sends their enter, leave and release events to the lbUrl and lbEmail methods. Those underline
 * the label or hand the address to ShellOpenUrl.
 */
#include "qap/ui/QvtapDlgAbout.h"

#include "controls/ColorComboEdit.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QapUiConsts.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// The family's banner: the product's name over an embankment with a culvert.
QPixmap Banner() {
    // The drawing is 290 by 135, the same size as the geometry given to imgIcon, so it is shown
    // without scaling or cropping. Change both together.
    static const QByteArray svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="290" height="135" viewBox="0 0 290 135">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#06656b"/><stop offset="1" stop-color="#02494d"/></linearGradient></defs>
<rect width="290" height="135" fill="url(#sky)"/>
<path d="M0 120L70 78h150l70 42z" fill="#7d6a45" stroke="#c9b27a" stroke-width="1.5"/>
<rect x="60" y="72" width="170" height="7" fill="#3b3b3b"/>
<path d="M66 75h158" stroke="#f2f2f2" stroke-width="1" stroke-dasharray="8 6"/>
<rect x="0" y="120" width="290" height="15" fill="#3f7f2f"/>
<circle cx="145" cy="108" r="14" fill="#cfcfcf" stroke="#404040" stroke-width="2"/>
<circle cx="145" cy="108" r="9" fill="#1f5f9f"/>
<path d="M137 112h16" stroke="#9fd3ff" stroke-width="1.5"/>
<text x="14" y="40" font-family="Tahoma, sans-serif" font-size="34" font-weight="bold" fill="#ffffff">Velta</text>
<text x="118" y="40" font-family="Tahoma, sans-serif" font-size="22" fill="#bfe6e8">Culvert</text>
<text x="16" y="60" font-family="Tahoma, sans-serif" font-size="11" fill="#bfe6e8">Kestronix</text>
</svg>)svg";
    QPixmap pixmap;
    // The format is named outright, so decoding depends on Qt's SVG image plugin being available
    // at run time.
    pixmap.loadFromData(svg, "SVG");
    return pixmap;
}

// font() gives a read-only reference, so a copy is changed and set back. Family and size stay as
// the constructor chose them.
void SetUnderline(QLabel* label, bool underline) {
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

// The web address as shown: without its scheme.
QString ShownUrl(const QString& url) {
    // With a five-letter scheme the separator is found at 5 and the shown text starts at 8, just
    // past its three characters. An address without a separator gives -1 and is shown whole.
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    return scheme < 0 ? url : url.mid(scheme + 3);
}

} // namespace

// ClientArea() can be used in the initializer list because the base class is already constructed
// by then. As its children, the three labels are deleted with it.
TVeltaAboutDlg::TVeltaAboutDlg(QWidget* parent)
    : THostAppAboutDlg(parent), FUrl(new QLabel(ShownUrl(qapuiconsts::SMakerUrl), ClientArea())),
      FAddress(new QLabel(qapuiconsts::SMakerAddress, ClientArea())),
      FEmail(new QLabel(qapuiconsts::SMailPrefix + qapuiconsts::SMakerSupportMail, ClientArea())) {
    setObjectName(QStringLiteral("VeltaAboutDlg"));
    // The inherited construction left the box shorter by the module list, which shows only with a
    // host's information.
    resize(479, 513 - ModulesPanel()->height());

    // The colour value holds red in its lowest byte: 2 + 73 * 256 + 77 * 65536 = 5064962.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValueToQColor(VeltaAboutColor));
    setPalette(palette);
    // The labels are white; the module list and the buttons keep the usual colours.
    for (QLabel* label : {lbAppName(), lbAppVersion(), lbCopyright(), FUrl, FAddress, FEmail, lbComponents(),
                          lbModulesListInfo()}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }

    imgIcon()->setGeometry(0, 0, 290, 135);
    imgIcon()->setPixmap(Banner());

    // A pixel size rather than a point size keeps the name within its 20-pixel row whatever the
    // screen's resolution.
    QFont nameFont = lbAppName()->font();
    nameFont.setPixelSize(15);
    lbAppName()->setFont(nameFont);
    lbAppName()->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lbAppName()->setGeometry(13, 166, 453, 20);
    lbAppVersion()->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lbAppVersion()->setGeometry(13, 196, 453, 14);
    lbCopyright()->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lbCopyright()->setGeometry(13, 218, 453, 14);

    // The heading, the list and the note below it stack without gaps: 0 to 16, 16 to 103 and 103
    // to 119.
    lvModules()->setGeometry(13, 16, 453, 87);
    lvModules()->setColumnWidth(0, 180);
    lbComponents()->setGeometry(13, 0, 300, 16);
    lbModulesListInfo()->setGeometry(13, 103, 453, 16);

    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setPixelSize(12);
    FUrl->setObjectName(QStringLiteral("lbUrl"));
    FUrl->setFont(linkFont);
    FUrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The column starts 4 pixels right of the banner and ends at 471, 8 short of the box's width
    // of 479.
    FUrl->setGeometry(294, 12, 177, 16);
    FAddress->setObjectName(QStringLiteral("lbAddress"));
    FAddress->setAlignment(Qt::AlignRight | Qt::AlignTop);
    FAddress->setGeometry(294, 36, 177, 44);
    FEmail->setObjectName(QStringLiteral("lbEmail"));
    FEmail->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A long address goes on a line of its own.
    FEmail->setWordWrap(true);
    FEmail->setGeometry(294, 86, 177, 30);
    for (QLabel* link : {FUrl, FEmail}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
}

void TVeltaAboutDlg::lbUrlClick() {
    // Opens the full constant; the label's text has lost its scheme and would not do as an
    // address.
    ShellOpenUrl(qapuiconsts::SMakerUrl);
}

void TVeltaAboutDlg::lbEmailClick() {
    ShellOpenUrl(QStringLiteral("mailto:") + qapuiconsts::SMakerSupportMail);
}

void TVeltaAboutDlg::lbUrlMouseEnter() {
    SetUnderline(FUrl, true);
}

void TVeltaAboutDlg::lbUrlMouseLeave() {
    SetUnderline(FUrl, false);
}

void TVeltaAboutDlg::lbEmailMouseEnter() {
    SetUnderline(FEmail, true);
}

void TVeltaAboutDlg::lbEmailMouseLeave() {
    SetUnderline(FEmail, false);
}

// Only observes: the event is passed on to the base class in every case, so the labels and the
// inherited filter still get it.
bool TVeltaAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool url = watched == FUrl;
    if (url || watched == FEmail) {
        switch (event->type()) {
        case QEvent::Enter:
            url ? lbUrlMouseEnter() : lbEmailMouseEnter();
            break;
        case QEvent::Leave:
            url ? lbUrlMouseLeave() : lbEmailMouseLeave();
            break;
        case QEvent::MouseButtonRelease:
            // The cast is valid because the event type has just been matched. Other mouse buttons
            // do nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                url ? lbUrlClick() : lbEmailClick();
            break;
        default:
            break;
        }
    }
    return THostAppAboutDlg::eventFilter(watched, event);
}
