/*
 * Collects the settings for a drawing: scales, paper size, text font, the views and tables to
 * draw, and the target file. The constructor builds the controls with their starting values, and
 * each showing refills the font list. Input is kept as text in the controls; the getters convert
 * it on demand, so DoClose tests it before an OK may close the dialog. SaveState and RestoreState
 * carry the raw texts and a bit mask of the check boxes, whose order comes from CheckBoxes.
 */
#include "CulvertsFormDraftOptions.h"

#include "controls/AlignLayout.h"
#include "controls/FileChooser.h"
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SWrongHeight = QStringLiteral("Неверно введена высота чертежа. Повторите ввод.");
const QString SWrongWidth = QStringLiteral("Неверно введена ширина чертежа. Повторите ввод.");
const QString SWrongHorizontalScale =
    QStringLiteral("Неверно введен горизонтальный масштаб чертежа. Повторите ввод.");
const QString SWrongVerticalScale =
    QStringLiteral("Неверно введен вертикальный масштаб чертежа. Повторите ввод.");

// Offered scale denominators; the boxes are editable, so other integers can be typed as well.
const QStringList ScaleItems{"1",   "5",    "10",   "25",   "50",   "100",
                             "500", "1000", "1500", "2000", "5000", "10000"};

QComboBox* EditableList(QWidget* parent, const char* name, const QStringList& items, const QString& value,
                        const QString& hint) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Text typed by the user is used as it stands but not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // The box is already editable here, so a value that is not among the items is shown too.
    box->setCurrentText(value);
    box->setToolTip(hint);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

bool IsNumber(const QString& text) {
    // Trimmed in the same way as in the paper size getters, so that text accepted here is the text
    // converted there.
    double value = 0;
    return TryStrToFloat(text.trimmed(), value);
}

// A scale denominator: an integer other than 0.
bool IsScale(const QString& text) {
    int32_t value = 0;
    return TryStrToInt(text.trimmed(), value) && value != 0;
}

double ScaleOf(const QString& text) {
    const int32_t value = StrToInt(text.trimmed());
    if (value == 0)
        throw Exception(QStringLiteral("Масштаб чертежа не может быть равен нулю"));
    return 1.0 / value;
}

} // namespace

TDraftOptionsDialog::TDraftOptionsDialog(QWidget* parent) : TSimpleDlg(parent) {
    setObjectName(QStringLiteral("DraftOptionsDialog"));
    setWindowTitle(QStringLiteral("Настройки чертежа"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnClient"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(8, 8, 8, 4);

    auto* pScale = new QGroupBox(QStringLiteral("Масштаб"), client);
    pScale->setObjectName(QStringLiteral("pScale"));
    pScale->setToolTip(QStringLiteral("Задайте горизонтальный и вертикальный масштаб чертежа"));
    auto* scale = new QHBoxLayout(pScale);
    cbX = EditableList(pScale, "cbX", ScaleItems, QStringLiteral("100"),
                       QStringLiteral("Задайте горизонтальный масштаб чертежа"));
    cbY = EditableList(pScale, "cbY", ScaleItems, QStringLiteral("100"),
                       QStringLiteral("Задайте вертикальный масштаб чертежа"));
    scale->addWidget(new QLabel(QStringLiteral("Горизонтальный 1:"), pScale));
    scale->addWidget(cbX, 1);
    scale->addWidget(new QLabel(QStringLiteral("Вертикальный 1:"), pScale));
    scale->addWidget(cbY, 1);

    auto* pPaperSize = new QGroupBox(QStringLiteral("Размеры чертежа, мм"), client);
    pPaperSize->setObjectName(QStringLiteral("pPaperSize"));
    pPaperSize->setToolTip(QStringLiteral("Задайте размеры чертежа"));
    auto* paper = new QHBoxLayout(pPaperSize);
    // Heights are multiples of 297 and widths multiples of 210, the sides of an A4 sheet in
    // millimetres. The starting size of 594 by 840 is thus two sheets high and four wide.
    cbPaperHeight = EditableList(pPaperSize, "cbPaperHeight", {"297", "594", "891", "1188"},
                                 QStringLiteral("594"), QStringLiteral("Задайте высоту чертежа"));
    cbPaperWidth =
        EditableList(pPaperSize, "cbPaperWidth", {"210", "420", "630", "840", "1050", "1260", "1470", "1680"},
                     QStringLiteral("840"), QStringLiteral("Задайте ширину чертежа"));
    paper->addWidget(new QLabel(QStringLiteral("Высота"), pPaperSize));
    paper->addWidget(cbPaperHeight, 1);
    paper->addWidget(new QLabel(QStringLiteral("Ширина"), pPaperSize));
    paper->addWidget(cbPaperWidth, 1);

    auto* pFont = new QGroupBox(QStringLiteral("Шрифт"), client);
    pFont->setObjectName(QStringLiteral("pFont"));
    auto* font = new QHBoxLayout(pFont);
    feFontSize = new TQVclFloatEdit(pFont);
    feFontSize->setObjectName(QStringLiteral("feFontSize"));
    feFontSize->SetMaxValue(1000);
    feFontSize->SetMaxDecLength(1);
    feFontSize->SetValue(2.5);
    // Stays empty until FormShow fills it from the font manager, so no font can be selected before
    // the dialog is shown.
    cbFontName = new QComboBox(pFont);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    font->addWidget(new QLabel(QStringLiteral("Высота текста, мм"), pFont));
    font->addWidget(feFontSize, 1);
    font->addWidget(new QLabel(QStringLiteral("Название"), pFont));
    font->addWidget(cbFontName, 1);

    auto* pDraftView = new QGroupBox(QStringLiteral("Вывести чертежи:"), client);
    pDraftView->setObjectName(QStringLiteral("pDraftView"));
    pDraftView->setToolTip(QStringLiteral("Укажите какие чертежи нужно вывести"));
    auto* views = new QGridLayout(pDraftView);
    chSlit = Check(pDraftView, "chSlit", QStringLiteral("Продольный разрез"));
    chPlane = Check(pDraftView, "chPlane", QStringLiteral("План"));
    chFront = Check(pDraftView, "chFront", QStringLiteral("Фасад"));
    chTransverseSection = Check(pDraftView, "chTransverseSection", QStringLiteral("Поперечный разрез"));
    chDefaultTable = Check(pDraftView, "chDefaultTable", QStringLiteral("Таблица основных показателей"));
    chEffortTable = Check(pDraftView, "chEffortTable", QStringLiteral("Таблица объемов работ"));
    chEffortPitchingTable =
        Check(pDraftView, "chEffortPitchingTable", QStringLiteral("Таблица объемов работ для укреплений"));
    chBlockSpecificationTable =
        Check(pDraftView, "chBlockSpecificationTable", QStringLiteral("Таблица спецификаций"));
    chBreackBlockSpecificationTable = Check(pDraftView, "chBreackBlockSpecificationTable",
                                            QStringLiteral("Таблица спецификаций демонтируемых блоков"));
    // Hidden although Check has just checked it; BreackBlockSpecificationTableChecked therefore
    // also asks FBreackVisible, so that a box the user cannot see does not order a table.
    chBreackBlockSpecificationTable->setVisible(false);
    views->addWidget(chSlit, 0, 0);
    views->addWidget(chPlane, 1, 0);
    views->addWidget(chFront, 2, 0);
    views->addWidget(chTransverseSection, 3, 0);
    views->addWidget(chDefaultTable, 0, 1);
    views->addWidget(chEffortTable, 1, 1);
    views->addWidget(chEffortPitchingTable, 2, 1);
    views->addWidget(chBlockSpecificationTable, 3, 1);
    views->addWidget(chBreackBlockSpecificationTable, 4, 1);

    auto* pSave = new QGroupBox(QStringLiteral("Сохранить чертеж в файле:"), client);
    pSave->setObjectName(QStringLiteral("pSave"));
    auto* save = new QHBoxLayout(pSave);
    eSave = new QLineEdit(pSave);
    eSave->setObjectName(QStringLiteral("eSave"));
    btnSave = new QToolButton(pSave);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("..."));
    btnSave->setToolTip(QStringLiteral("Выбрать файл в диалоговом окне"));
    save->addWidget(eSave, 1);
    save->addWidget(btnSave);
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });

    column->addWidget(pScale);
    column->addWidget(pPaperSize);
    column->addWidget(pFont);
    column->addWidget(pDraftView);
    column->addWidget(pSave);
    column->addStretch();
    AlignLayout()->AddControl(client, alClient);

    // Belongs to the bottom panel, beside the dialog's buttons, and not to the client column.
    chVewDraft = new QCheckBox(QStringLiteral("Показать чертеж"), BottomPanel());
    chVewDraft->setObjectName(QStringLiteral("chVewDraft"));
    chVewDraft->setChecked(true);
    // The box can be aligned only when the panel has this kind of layout; with another one it
    // stays a plain child of the panel.
    if (auto* bottom = dynamic_cast<TAlignLayout*>(BottomPanel()->layout()))
        bottom->AddControl(chVewDraft, alClient);

    // Leaving one of these boxes is noticed in eventFilter, since a combo box has no signal for
    // losing the focus.
    for (QWidget* w : {static_cast<QWidget*>(cbPaperHeight), static_cast<QWidget*>(cbX),
                       static_cast<QWidget*>(cbPaperWidth), static_cast<QWidget*>(cbY)})
        w->installEventFilter(this);
    // The designed client area, grown where the fonts need more room.
    resize(std::max(509, sizeHint().width()), std::max(364, sizeHint().height()));
}

double TDraftOptionsDialog::GetHorizontalScale() const {
    // Throws when the denominator is zero. After a close with OK this cannot happen, because
    // DoClose has tested the same text with IsScale.
    return ScaleOf(cbX->currentText());
}
double TDraftOptionsDialog::GetVerticalScale() const {
    return ScaleOf(cbY->currentText());
}
double TDraftOptionsDialog::GetPaperHeight() const {
    // Converts whatever the box holds at the moment of the call, so it is meant for text that has
    // passed IsNumber.
    return StrToFloat(cbPaperHeight->currentText().trimmed());
}
double TDraftOptionsDialog::GetPaperWidth() const {
    return StrToFloat(cbPaperWidth->currentText().trimmed());
}
void TDraftOptionsDialog::SetPaperHeight(double value) {
    // The size need not be one of the listed ones; the text is shown as typed input would be, and
    // GetPaperHeight reads it back from there.
    cbPaperHeight->setCurrentText(FloatToStr(value));
}
void TDraftOptionsDialog::SetPaperWidth(double value) {
    cbPaperWidth->setCurrentText(FloatToStr(value));
}
QString TDraftOptionsDialog::GetFontName() const {
    // No selection, as when the preferred font is not in the list, gives an empty name.
    return cbFontName->currentIndex() < 0 ? QString() : cbFontName->currentText();
}
double TDraftOptionsDialog::GetTextHeight() const {
    return feFontSize->Value();
}
QString TDraftOptionsDialog::GetFileName() const {
    return eSave->text();
}
void TDraftOptionsDialog::SetFileName(const QString& name) {
    eSave->setText(name);
}

bool TDraftOptionsDialog::LongSectionChecked() const {
    return chSlit->isChecked();
}
bool TDraftOptionsDialog::PlanChecked() const {
    return chPlane->isChecked();
}
bool TDraftOptionsDialog::FrontChecked() const {
    return chFront->isChecked();
}
bool TDraftOptionsDialog::TransverseSectionChecked() const {
    return chTransverseSection->isChecked();
}
bool TDraftOptionsDialog::DefaultTableChecked() const {
    return chDefaultTable->isChecked();
}
bool TDraftOptionsDialog::EffortTableChecked() const {
    return chEffortTable->isChecked();
}
bool TDraftOptionsDialog::EffortPitchingTableChecked() const {
    return chEffortPitchingTable->isChecked();
}
bool TDraftOptionsDialog::BlockSpecificationTableChecked() const {
    return chBlockSpecificationTable->isChecked();
}
bool TDraftOptionsDialog::BreackBlockSpecificationTableChecked() const {
    // The remembered flag is used instead of the widget's visibility, because a child of a closed
    // dialog is never visible and the caller may ask after the close.
    return FBreackVisible && chBreackBlockSpecificationTable->isChecked();
}
void TDraftOptionsDialog::SetBreackBlockSpecificationVisible(bool visible) {
    FBreackVisible = visible;
    chBreackBlockSpecificationTable->setVisible(visible);
}
bool TDraftOptionsDialog::ViewDraftChecked() const {
    return chVewDraft->isChecked();
}

// The position in this list is the bit number in TState::Checks: chSlit is bit 0 and chVewDraft
// bit 9. Inserting or reordering boxes changes what an already saved state means, so a new one
// belongs at the end.
QList<QCheckBox*> TDraftOptionsDialog::CheckBoxes() const {
    return {chSlit,
            chPlane,
            chFront,
            chTransverseSection,
            chDefaultTable,
            chEffortTable,
            chEffortPitchingTable,
            chBlockSpecificationTable,
            chBreackBlockSpecificationTable,
            chVewDraft};
}

// Takes the texts unconverted, so that half-typed or invalid input is kept as well. The values are
// passed by position and must follow the order of TState's members.
TDraftOptionsDialog::TState TDraftOptionsDialog::SaveState() const {
    TState state{cbX->currentText(),
                 cbY->currentText(),
                 cbPaperHeight->currentText(),
                 cbPaperWidth->currentText(),
                 feFontSize->Text(),
                 cbFontName->currentText(),
                 eSave->text(),
                 0};
    if (cbFontName->currentIndex() < 0)
        state.FontName.clear();
    const QList<QCheckBox*> boxes = CheckBoxes();
    // With only chSlit and chFront checked, bits 0 and 2 are set and Checks is 1 + 4 = 5.
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            state.Checks |= 1u << i;
    return state;
}

// Has to run after FormShow: before it the font list is empty and the saved font cannot be found,
// and a later showing replaces the selection anyway.
void TDraftOptionsDialog::RestoreState(const TState& state) {
    cbX->setCurrentText(state.X);
    cbY->setCurrentText(state.Y);
    cbPaperHeight->setCurrentText(state.Height);
    cbPaperWidth->setCurrentText(state.Width);
    feFontSize->setText(state.FontSize);
    // An empty name means that nothing was selected. A font that is no longer in the list also
    // ends as no selection, since findText then returns -1.
    cbFontName->setCurrentIndex(state.FontName.isEmpty() ? -1 : cbFontName->findText(state.FontName));
    eSave->setText(state.FileName);
    const QList<QCheckBox*> boxes = CheckBoxes();
    // Boxes are set both ways, so a check made since the saving is cleared when its bit is 0. For
    // Checks = 5 only boxes 0 and 2 end up checked.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked((state.Checks & (1u << i)) != 0);
}

void TDraftOptionsDialog::FormShow() {
    // The list is rebuilt at each showing; without the clear a second showing would list every
    // font twice.
    cbFontName->clear();
    if (TFontManager* fonts = GetFontManager())
        for (int32_t i = 0; i < fonts->Count(); ++i)
            cbFontName->addItem(fonts->GetFontName(i));
    // When the list lacks this font, findText returns -1 and the box is left without a selection.
    // A choice made before this showing is not kept.
    cbFontName->setCurrentIndex(cbFontName->findText(QStringLiteral("ROMAND")));
}

void TDraftOptionsDialog::showEvent(QShowEvent* event) {
    TSimpleDlg::showEvent(event);
    FormShow();
}

void TDraftOptionsDialog::cbPaperHeightExit() {
    if (!IsNumber(cbPaperHeight->currentText())) {
        MessageDlg(SWrongHeight, TMsgDlgType::mtError, mbOK, this);
        // setFocus without an argument uses Qt::OtherFocusReason, which eventFilter ignores. The
        // box that loses the focus here is therefore not checked in turn, and two wrong sizes
        // cannot throw the focus back and forth.
        cbPaperHeight->setFocus();
    }
}

void TDraftOptionsDialog::cbPaperWidthExit() {
    // Works like cbPaperHeightExit, including the return of the focus without a further check.
    if (!IsNumber(cbPaperWidth->currentText())) {
        MessageDlg(SWrongWidth, TMsgDlgType::mtError, mbOK, this);
        cbPaperWidth->setFocus();
    }
}

void TDraftOptionsDialog::btnSaveClick() {
    QString chosen;
    // The current name is the suggestion, or a default one while the field is empty. The field
    // changes only when the chooser reports success, so cancelling keeps the old name.
    if (ChooseSaveFile(QStringLiteral("Сохранить чертеж как..."),
                       eSave->text().isEmpty() ? QStringLiteral("VtCulvert") : eSave->text(),
                       QStringLiteral("Файлы DXF|*.dxf|Все файлы|*.*"), QStringLiteral("dxf"), chosen, this))
        eSave->setText(chosen);
}

bool TDraftOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only a move of the focus inside the dialog counts as leaving a box: a message box or another
    // window taking the focus would otherwise call the check up again.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // The cast relies on the event type tested just above. The visibility test there keeps
        // focus changes of a hidden dialog from raising messages.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab, Shift+Tab and mouse clicks pass this test. Opening a box's own drop-down list does
        // not, as it comes with the popup reason.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::OtherFocusReason) {
            if (watched == cbPaperHeight || watched == cbX)
                cbPaperHeightExit();
            else if (watched == cbPaperWidth || watched == cbY)
                cbPaperWidthExit();
        }
    }
    // The event is always passed on, since a combo box that missed its focus-out would keep
    // looking focused.
    return TSimpleDlg::eventFilter(watched, event);
}

// Decides whether the dialog may close, after the base class has had its say. Setting Action to
// caNone keeps it open.
void TDraftOptionsDialog::DoClose(TCloseAction& Action) {
    TSimpleDlg::DoClose(Action);
    // Only OK needs valid input, so cancelling closes with anything in the fields. A close the
    // base class has already refused raises no further messages.
    if (ModalResult() != mrOk || Action == caNone)
        return;
    bool keep = false;
    // Reports one wrong field and notes that the dialog stays, but does not end the checks. With
    // the height "abc" and the horizontal scale "0" two messages appear, and the focus ends on
    // cbX, the last one refused.
    auto refuse = [&](const QString& text, QWidget* focus) {
        MessageDlg(text, TMsgDlgType::mtError, mbOK, this);
        focus->setFocus();
        keep = true;
    };
    if (!IsNumber(cbPaperHeight->currentText()))
        refuse(SWrongHeight, cbPaperHeight);
    if (!IsNumber(cbPaperWidth->currentText()))
        refuse(SWrongWidth, cbPaperWidth);
    // Keeps GetHorizontalScale from meeting a zero or a text that is no integer once the dialog
    // has closed with OK.
    if (!IsScale(cbX->currentText()))
        refuse(SWrongHorizontalScale, cbX);
    if (!IsScale(cbY->currentText()))
        refuse(SWrongVerticalScale, cbY);
    const QString fileName = eSave->text();
    // An empty name is accepted without a question; only a name of something that exists needs the
    // user's consent to replace it.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        const QString question = QStringLiteral("Файл \"%1\" Существует. Заменить?").arg(fileName);
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) != mrYes) {
            // Any answer but yes, closing the message box included, returns the user to the file
            // name.
            eSave->setFocus();
            keep = true;
        }
    }
    if (keep)
        Action = caNone;
}
