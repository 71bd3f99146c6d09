// The report commands of the data module: the Word and Excel reports of the current variant (all tables
// or a chosen set, through the report choice dialog) and the single tables. Each command prepares a new
// document or workbook, lets the variant write its tables into it, and saves it once under a new name in
// the user's reports folder, opening it with the desktop's program. A failure while writing still saves
// what was written before the failure is reported.
#include "CulvertReconstruction.h"
#include "CulvertsReportsFormDialog.h"
#include "DMCulverts.h"

#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "platform/office/Excel.h"
#include "platform/office/Word.h"
#include "qap/ui/QapFormUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLocale>

using namespace office;

namespace {

const QString LayoutQuestion =
    QStringLiteral("Для выполнения данного действия необходимо выполнить раскладку "
                   "трубы. Запустить процесс раскладки трубы?");
const QString NoDismantledBlocks = QStringLiteral("Спецификация демонтируемых блоков есть только у варианта "
                                                  "реконструкции существующей трубы");
const QString HeaderText = QStringLiteral("Kestronix Velta - Искусственные сооружения");

// The hourglass for as long as a report is written; restored also when the writing fails.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QString MessageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Exception*>(&e))
        return error->Message();
    return QString::fromUtf8(e.what());
}

// The variant whose dismantled blocks a report writes: a reconstruction of an existing pipe. Any other
// variant gets a clear refusal.
TReconstructingCulvertVariant* Dismantling(TCulvertVariant* variant) {
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(variant);
    if (reconstruction == nullptr || !reconstruction->IsReconstruction())
        throw Exception(NoDismantledBlocks);
    return reconstruction;
}

// The file name a report of Variant gets in the reports folder (made unique by the save).
QString ReportBaseName(TCulvertVariant* variant) {
    const TCulvert* culvert = variant->GetCulvertObject();
    QStringList parts;
    if (culvert != nullptr && !culvert->Name().trimmed().isEmpty())
        parts << culvert->Name().trimmed();
    if (!variant->Name().trimmed().isEmpty())
        parts << variant->Name().trimmed();
    // Kept well inside a file name's 255 bytes, also for long names in two-byte letters.
    constexpr qsizetype MaxLength = 100;
    return parts.isEmpty() ? QStringLiteral("Ведомость")
                           : parts.join(QLatin1Char(' ')).left(MaxLength).trimmed();
}

// Runs Write, then makes Application visible: its document is saved and opened. When Write fails, what
// it wrote is saved and opened all the same and the writing failure goes on (with the save's failure
// added when that fails too).
template <typename TApplication, typename TWrite>
void WriteAndShow(TApplication& application, TWrite&& write) {
    try {
        write();
    } catch (const std::exception& writing) {
        try {
            application.SetVisible(true);
        } catch (const std::exception& saving) {
            throw Exception(MessageOf(writing) + QStringLiteral("\r\n") + MessageOf(saving));
        }
        throw;
    }
    application.SetVisible(true);
}

// The tables a report writes, as the report choice dialog gives them.
struct TReportChoice {
    bool Default, Effort, EffortPitching, BlockSpecification, BlockSpecificationBreacking;
};

} // namespace

QString TDMCulverts::ReportsFolder() {
    return GetUserDataDir() + QStringLiteral("Reports");
}

void TDMCulverts::BindReportHandlers() {
    const auto bind = [this](QAction* action, void (TDMCulverts::*handler)(QObject*)) {
        SetActionHandler(action, [this, action, handler] { (this->*handler)(action); });
    };
    bind(actWordReport, &TDMCulverts::actWordReportExecute);
    bind(actExcelReport, &TDMCulverts::actExcelReportExecute);
    bind(actWordDefaultTable, &TDMCulverts::actWordDefaultTableExecute);
    bind(actWordEffortTable, &TDMCulverts::actWordEffortTableExecute);
    bind(actWordEffortPitchingTable, &TDMCulverts::actWordEffortPitchingTableExecute);
    bind(actWordBlockSpecificationTable, &TDMCulverts::actWordBlockSpecificationTableExecute);
    bind(actWordBlockSpecificationBreackingTable,
         &TDMCulverts::actWordBlockSpecificationBreackingTableExecute);
    bind(actExcelDefaultTable, &TDMCulverts::actExcelDefaultTableExecute);
    bind(actExcelEffortTable, &TDMCulverts::actExcelEffortTableExecute);
    bind(actExcelEffortPitchingTable, &TDMCulverts::actExcelEffortPitchingTableExecute);
    bind(actExcelBlockSpecificationTable, &TDMCulverts::actExcelBlockSpecificationTableExecute);
    bind(actExcelBlockSpecificationBreackingTable,
         &TDMCulverts::actExcelBlockSpecificationBreackingTableExecute);
    bind(actHydraulicsToWord, &TDMCulverts::actHydraulicsToWordExecute);
    bind(actHydraulicsToExcel, &TDMCulverts::actHydraulicsToExcelExecute);
}

// --- document set-up

void TDMCulverts::SetupWordDocument(WordApplication& WordApplication, WordDocument*& Document) {
    Document = &WordApplication.Documents().Add();
    WordPageSetup setup = Document->PageSetup();
    setup.SetPaperSize(word::wdPaperA4);
    setup.SetOrientation(word::wdOrientLandscape);
    // 25, 15, 20 and 20 mm.
    setup.SetLeftMargin(70.8661);
    setup.SetRightMargin(42.5197);
    setup.SetTopMargin(56.6929);
    setup.SetBottomMargin(56.6929);
    WordSection section = Document->Sections().Item(1);
    const QDateTime now = ReportClock ? ReportClock() : QDateTime::currentDateTime();
    section.Headers().Item(1).Range().SetText(
        HeaderText + QLocale::c().toString(now, QStringLiteral("(dd.MM.yyyy; hh:mm)")));
    WordRange footer = section.Footers().Item(1).Range();
    footer.ParagraphFormat().SetAlignment(word::wdAlignParagraphCenter);
    footer.InsertAfter(QStringLiteral("Страница "));
    footer.Fields().Add(footer.CharactersLast(), word::wdFieldPage);
    footer.InsertAfter(QStringLiteral(" из "));
    footer.Fields().Add(footer.CharactersLast(), word::wdFieldNumPages);
    WordFont font = section.Range().Font();
    font.SetSize(10);
    font.SetName(QStringLiteral("Arial Cyr"));
}

void TDMCulverts::SetupExcelSheet(ExcelSheet& Sheet) {
    try {
        ExcelPageSetup setup = Sheet.PageSetup();
        ExcelApplication& application = Sheet.Application();
        setup.SetPrintTitleRows(QString());
        setup.SetPrintTitleColumns(QString());
        setup.SetPrintArea(QString());
        setup.SetLeftHeader(QString());
        setup.SetCenterHeader(QStringLiteral("Kestronix Velta - Искусственные сооружения (&Д, &В)"));
        setup.SetRightHeader(QString());
        setup.SetLeftFooter(QString());
        setup.SetCenterFooter(QStringLiteral("Страница &С из &К"));
        setup.SetRightFooter(QString());
        // 2 cm each.
        setup.SetLeftMargin(application.InchesToPoints(0.787402));
        setup.SetRightMargin(application.InchesToPoints(0.787402));
        setup.SetTopMargin(application.InchesToPoints(0.787402));
        setup.SetBottomMargin(application.InchesToPoints(0.787402));
        setup.SetHeaderMargin(0);
        setup.SetFooterMargin(0);
        setup.SetPrintHeadings(false);
        setup.SetPrintGridlines(false);
        setup.SetPrintComments(excel::xlPrintNoComments);
        setup.SetCenterHorizontally(false);
        setup.SetCenterVertically(false);
        setup.SetOrientation(excel::xlLandscape);
        setup.SetDraft(false);
        setup.SetPaperSize(excel::xlPaperA4);
        setup.SetFirstPageNumber(1);
        setup.SetOrder(excel::xlDownThenOver);
        setup.SetBlackAndWhite(false);
        setup.SetZoom(100);
        setup.SetPrintErrors(excel::xlPrintErrorsDisplayed);

        ExcelRange cells = Sheet.Cells();
        ExcelFont font = cells.Font();
        font.SetName(QStringLiteral("Arial Cyr"));
        font.SetSize(10);
        font.SetStrikethrough(false);
        font.SetSuperscript(false);
        font.SetSubscript(false);
        font.SetOutlineFont(false);
        font.SetShadow(false);
        font.SetUnderline(excel::xlUnderlineStyleNone);
        font.SetColorIndex(excel::xlColorIndexAutomatic);
        cells.SetHorizontalAlignment(excel::xlCenter);
        cells.SetVerticalAlignment(excel::xlCenter);
        cells.SetWrapText(true);
        cells.SetOrientation(0);
        cells.SetAddIndent(false);
        cells.SetIndentLevel(0);
        cells.SetShrinkToFit(false);
        cells.SetMergeCells(false);
    } catch (const std::exception&) {
        // The sheet keeps what it got so far; the report goes on.
    }
}

// --- the lay-out check

bool TDMCulverts::CheckLayout() {
    if (FCurrentVariant == nullptr)
        return false;
    if (FCurrentVariant->CalcState() == 0 &&
        MessageDlg(LayoutQuestion, TMsgDlgType::mtInformation, mbYes | mbNo) == mrYes)
        actApportionLength->trigger();
    // The layout's change events may have replaced the current variant.
    return FCurrentVariant != nullptr && FCurrentVariant->CalcState() > 0;
}

TCulvertVariant* TDMCulverts::LaidOutVariant(bool dismantled) {
    if (dismantled && FCurrentVariant != nullptr)
        Dismantling(FCurrentVariant);
    return CheckLayout() ? FCurrentVariant : nullptr;
}

// --- writing

namespace {

// A Word report of Variant: a prepared document whose section paragraphs Write fills.
template <typename TWrite> void WordReport(TDMCulverts& dm, TCulvertVariant* variant, TWrite&& write) {
    TWaitCursor wait;
    WordApplication application(TDMCulverts::ReportsFolder(), ReportBaseName(variant));
    WriteAndShow(application, [&] {
        WordDocument* document = nullptr;
        dm.SetupWordDocument(application, document);
        WordParagraphs paragraphs = document->Sections().Item(1).Range().Paragraphs();
        write(paragraphs);
    });
}

// An Excel report of Variant: a new workbook whose prepared sheet 1 Write fills.
template <typename TWrite> void ExcelReport(TDMCulverts& dm, TCulvertVariant* variant, TWrite&& write) {
    TWaitCursor wait;
    ExcelApplication application(TDMCulverts::ReportsFolder(), ReportBaseName(variant));
    WriteAndShow(application, [&] {
        ExcelWorkbook& workbook = application.Workbooks().Add();
        dm.SetupExcelSheet(workbook.Sheets(1));
        write(workbook.Sheets(1));
    });
}

// Asks which tables a report of Variant writes; false when the dialog is not closed with OK.
bool ChooseTables(TCulvertVariant* variant, TReportChoice& choice) {
    TReportDialog dialog(QApplication::activeWindow());
    dialog.chBlockSpecificationBreacking()->setVisible(IsReconstructionOn(variant));
    if (dialog.exec() != mrOk)
        return false;
    choice = {dialog.WantsDefault(), dialog.WantsEffort(), dialog.WantsEffortPitching(),
              dialog.WantsBlockSpecification(), dialog.WantsBlockSpecificationBreacking()};
    return true;
}

} // namespace

void TDMCulverts::WordTable(void (TCulvertVariant::*writeTable)(WordParagraphs&)) {
    if (TCulvertVariant* v = LaidOutVariant())
        WordReport(*this, v, [v, writeTable](WordParagraphs& p) { (v->*writeTable)(p); });
}

void TDMCulverts::ExcelTable(int32_t (TCulvertVariant::*writeTable)(ExcelSheet&, int32_t)) {
    if (TCulvertVariant* v = LaidOutVariant())
        ExcelReport(*this, v, [v, writeTable](ExcelSheet& sheet) { (v->*writeTable)(sheet, 1); });
}

void TDMCulverts::actWordReportExecute(QObject*) {
    if (!CheckLayout())
        return;
    TCulvertVariant* v = FCurrentVariant;
    TReportChoice choice{};
    if (!ChooseTables(v, choice))
        return;
    WordReport(*this, v, [&](WordParagraphs& paragraphs) {
        bool first = true;
        // One paragraph between two tables, none before the first.
        const auto next = [&] {
            if (!first)
                paragraphs.Add();
            first = false;
        };
        if (choice.Default) {
            next();
            v->ExportMainIndicatorsToWord(paragraphs);
        }
        if (choice.Effort) {
            next();
            v->ExportWorksQuantitiesToWord(paragraphs);
        }
        if (choice.EffortPitching) {
            next();
            v->ExportPitchingWorksToWord(paragraphs);
        }
        if (choice.BlockSpecification) {
            next();
            v->ExportBlockSpecificationToWord(paragraphs);
        }
        if (choice.BlockSpecificationBreacking) {
            next();
            Dismantling(v)->ExportDismantledBlocksToWord(paragraphs);
        }
    });
}

void TDMCulverts::actExcelReportExecute(QObject*) {
    if (!CheckLayout())
        return;
    TCulvertVariant* v = FCurrentVariant;
    TReportChoice choice{};
    if (!ChooseTables(v, choice))
        return;
    ExcelReport(*this, v, [&](ExcelSheet& sheet) {
        // The tables one under the other, each from the row the one before returned.
        int32_t row = 1;
        if (choice.Default)
            row = v->ExportMainIndicatorsToExcel(sheet, row);
        if (choice.Effort)
            row = v->ExportWorksQuantitiesToExcel(sheet, row);
        if (choice.EffortPitching)
            row = v->ExportPitchingWorksToExcel(sheet, row);
        if (choice.BlockSpecification)
            row = v->ExportBlockSpecificationToExcel(sheet, row);
        if (choice.BlockSpecificationBreacking)
            row = Dismantling(v)->ExportDismantledBlocksToExcel(sheet, row);
    });
}

void TDMCulverts::actWordDefaultTableExecute(QObject*) {
    WordTable(&TCulvertVariant::ExportMainIndicatorsToWord);
}

void TDMCulverts::actWordEffortTableExecute(QObject*) {
    WordTable(&TCulvertVariant::ExportWorksQuantitiesToWord);
}

void TDMCulverts::actWordEffortPitchingTableExecute(QObject*) {
    WordTable(&TCulvertVariant::ExportPitchingWorksToWord);
}

void TDMCulverts::actWordBlockSpecificationTableExecute(QObject*) {
    WordTable(&TCulvertVariant::ExportBlockSpecificationToWord);
}

void TDMCulverts::actWordBlockSpecificationBreackingTableExecute(QObject*) {
    if (TCulvertVariant* v = LaidOutVariant(true)) {
        TReconstructingCulvertVariant* r = Dismantling(v);
        WordReport(*this, r, [r](WordParagraphs& p) { r->ExportDismantledBlocksToWord(p); });
    }
}

void TDMCulverts::actExcelDefaultTableExecute(QObject*) {
    ExcelTable(&TCulvertVariant::ExportMainIndicatorsToExcel);
}

void TDMCulverts::actExcelEffortTableExecute(QObject*) {
    ExcelTable(&TCulvertVariant::ExportWorksQuantitiesToExcel);
}

void TDMCulverts::actExcelEffortPitchingTableExecute(QObject*) {
    ExcelTable(&TCulvertVariant::ExportPitchingWorksToExcel);
}

void TDMCulverts::actExcelBlockSpecificationTableExecute(QObject*) {
    ExcelTable(&TCulvertVariant::ExportBlockSpecificationToExcel);
}

void TDMCulverts::actExcelBlockSpecificationBreackingTableExecute(QObject*) {
    if (TCulvertVariant* v = LaidOutVariant(true)) {
        TReconstructingCulvertVariant* r = Dismantling(v);
        ExcelReport(*this, r, [r](ExcelSheet& sheet) { r->ExportDismantledBlocksToExcel(sheet, 1); });
    }
}

void TDMCulverts::actHydraulicsToWordExecute(QObject*) {
    TCulvertVariant* v = FCurrentVariant;
    if (v == nullptr)
        return;
    WordReport(*this, v, [v](WordParagraphs& p) { v->ExportHydraulicsToWord(p); });
}

void TDMCulverts::actHydraulicsToExcelExecute(QObject*) {
    TCulvertVariant* v = FCurrentVariant;
    if (v == nullptr)
        return;
    ExcelReport(*this, v, [v](ExcelSheet& sheet) { v->ExportHydraulicsToExcel(sheet, 1); });
}
