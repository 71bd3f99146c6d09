/*
 * Builds a panel from a caption bar, a close button inside that bar and an align layout for the
 * area below. The constructor takes the bar's height from the style, and the layout's top margin
 * is derived from it, so the height must be set before UpdateMargins runs. On a resize the bar and
 * button are placed first and the children are aligned after that. Closing notifies the owner and
 * hides the panel without deleting it.
 */
#include "controls/AHeaderedPanel.h"

#include "controls/AlignLayout.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>

namespace {

const int CloseButtonSize = 13;

QFont PanelFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// The close button's picture: a small cross.
QPixmap CloseGlyph() {
    QPixmap pixmap(7, 7);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Each diagonal is drawn with a parallel line on either side, which thickens the strokes.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 0, 6, 6);
    p.drawLine(1, 0, 6, 5);
    p.drawLine(0, 1, 5, 6);
    p.drawLine(6, 0, 0, 6);
    p.drawLine(5, 0, 0, 5);
    p.drawLine(6, 1, 1, 6);
    return pixmap;
}

} // namespace

// The close button is created with FCaptionBar as its parent, so FCaptionBar must stay declared
// before FCloseButton in the class.
TCustomAHeaderedPanel::TCustomAHeaderedPanel(QWidget* parent)
    : QWidget(parent), FCaptionBar(new TAPanel(this)), FCloseButton(new QToolButton(FCaptionBar)),
      FLayout(new TAlignLayout(this)), FColor(palette().color(QPalette::Base)) {
    resize(185, 41);

    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.titleBarFlags = Qt::Tool;
    // Asks for the title bar height of a tool window and uses at least 15 pixels.
    const int captionHeight = std::max(15, style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this));
    FCaptionBar->move(0, 0);
    FCaptionBar->resize(width(), captionHeight);
    FCaptionBar->SetBevelOuter(bvNone);
    FCaptionBar->SetCaption(QStringLiteral("[-]"));
    FCaptionBar->SetColor(palette().color(QPalette::Highlight));
    // The panel fills its background with its own colour only when this is set; without it the
    // highlight colour would not be painted.
    FCaptionBar->SetIngnoreXPTheme(true);
    FCaptionBar->setFont(PanelFont(true));
    QPalette captionPalette = FCaptionBar->palette();
    // The caption is drawn in the palette's WindowText colour, so the header's text colour has to
    // be stored under that role.
    captionPalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    FCaptionBar->setPalette(captionPalette);

    FCloseButton->setAutoRaise(true);
    FCloseButton->setFocusPolicy(Qt::NoFocus);
    FCloseButton->setFont(PanelFont(false));
    FCloseButton->setIcon(QIcon(CloseGlyph()));
    FCloseButton->setIconSize(QSize(7, 7));
    FCloseButton->resize(CloseButtonSize, CloseButtonSize);
    connect(FCloseButton, &QToolButton::clicked, this, [this] { Close(); });

    UpdateMargins();
    LayoutHeader();
}

QString TCustomAHeaderedPanel::Caption() const {
    return FCaptionBar->Caption();
}

void TCustomAHeaderedPanel::SetCaption(const QString& value) {
    FCaptionBar->SetCaption(value);
}

bool TCustomAHeaderedPanel::CloseButton() const {
    // Reports the button's own setting even while the whole panel is hidden.
    return FCloseButton->isVisibleTo(FCaptionBar);
}

void TCustomAHeaderedPanel::SetCloseButton(bool value) {
    FCloseButton->setVisible(value);
}

QColor TCustomAHeaderedPanel::HeaderColor() const {
    return FCaptionBar->Color();
}

void TCustomAHeaderedPanel::SetHeaderColor(const QColor& value) {
    FCaptionBar->SetColor(value);
}

void TCustomAHeaderedPanel::SetColor(const QColor& value) {
    FColor = value;
    update();
}

void TCustomAHeaderedPanel::SetBorderWidth(int value) {
    FBorderWidth = std::max(0, value);
    UpdateMargins();
}

void TCustomAHeaderedPanel::Close() {
    // The handler runs while the panel is still visible, and it must not delete the panel, because
    // hide() is called on it next.
    if (OnClose)
        OnClose(this);
    hide();
}

void TCustomAHeaderedPanel::UpdateMargins() {
    const int b = FBorderWidth;
    // With a bar 18 high and a border of 3, the top margin is 21 and the others are 3.
    FLayout->setContentsMargins(b, FCaptionBar->height() + b, b, b);
    FLayout->AlignControls();
}

void TCustomAHeaderedPanel::LayoutHeader() {
    FCaptionBar->resize(width(), FCaptionBar->height());
    // Leaves 3 pixels free at the right: in a bar 185 wide the button, 13 wide, starts at 169.
    FCloseButton->move(FCaptionBar->width() - FCloseButton->width() - 3, 3);
}

void TCustomAHeaderedPanel::resizeEvent(QResizeEvent* event) {
    LayoutHeader();
    QWidget::resizeEvent(event);
    FLayout->AlignControls();
}

void TCustomAHeaderedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FColor);
}
