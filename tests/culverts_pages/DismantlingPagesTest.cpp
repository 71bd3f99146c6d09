// The section and head dismantling pages of reconstructing variants, and the byte layouts of their
// table descriptions in the Hats folder.
#include "ReconstructionFixtures.h"

#include "controls/CadGrids.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsTypes.h"
#include "culverts/pages/FrameReconstructingCulvertVariantHead.h"
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"
#include "culverts/pages/FrameReconstructingCulvertVariantSegment.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplicationEnvironment.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QtEndian>
#include <cstring>

using namespace pagestest;
using testsupport::ErrorOf;

namespace {

// Text of Width OEM bytes, blank-padded.
QByteArray Oem(const QString& text, int width) {
    // Widths count bytes after conversion, not QString characters. "Портал" is 6 OEM bytes, so at
    // width 8 it gets two blanks. A text longer than the width is not cut: Qt makes an empty array
    // from a negative size, and the comparison then fails on length.
    QByteArray b = UnicodeToOem(text);
    return b + QByteArray(width - b.size(), ' ');
}
QByteArray Int32(int32_t v) {
    // The bytes come out little-endian whatever the byte order of the machine, because the
    // expected records spell out a fixed layout.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Double(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray RecordOf(const TArray& table, int32_t row) {
    // The buffer is exactly one record long, so comparing it with an expected array checks the
    // record size as well as the contents.
    QByteArray bytes(table.RecSize(), '\0');
    table.GetRecord(row, bytes.data());
    return bytes;
}

// Takes the five pages from one construction and hands them the same culvert sections, so an entry
// on one page can show its effect on another. The tests drive the grids as a user would, through
// the cell editor and events, or write straight into a grid's record array where the editor's
// reactions are not wanted.
class DismantlingPagesTest : public ReconstructionPagesTest {
protected:
    void SetUp() override {
        ReconstructionPagesTest::SetUp();
        // Every page of the construction, as a host takes them; the design type reconstruction.
        Main = dynamic_cast<TFrameReconstructingCulvertVariantMainParams*>(Construction->GetParamsFrame(0));
        Construction->GetParamsFrame(1);
        Construction->GetParamsFrame(2);
        Segment = dynamic_cast<TFrameReconstructingCulvertVariantSegment*>(Construction->GetParamsFrame(3));
        Head = dynamic_cast<TFrameReconstructingCulvertVariantHead*>(Construction->GetParamsFrame(4));
        // A page of another type at index 0, 3 or 4 makes its cast null. The fatal check ends
        // SetUp here, and GoogleTest then does not run the test body on null pointers.
        ASSERT_TRUE(Main && Segment && Head);
        for (int i = 0; i < 5; ++i) {
            TFrameCulvertVariantParams* page = AsParamsFrame(Construction->GetParamsFrame(i));
            page->SetConstruction(Construction);
            page->SetGroundSection(&Culvert->EgSection());
            page->SetDesignSection(&Culvert->FgSection());
        }
    }
    void TearDown() override {
        // The construction frees its pages; the library goes after.
        ReconstructionPagesTest::TearDown();
    }

    // The user types Text into cell (Col, Row) of Grid.
    static void Type(TCadGrid* grid, int32_t col, int32_t row, const QString& text) {
        // The editor opens on the focused cell, so the focus comes first, and HideEditor(true) is
        // what brings the text into the row. A failed ASSERT leaves only this helper and not the
        // calling test, which then goes on with the cell unchanged.
        grid->FocusCell(col, row);
        grid->ShowEditor();
        ASSERT_TRUE(grid->EditorMode());
        grid->InplaceEditor()->setText(text);
        grid->HideEditor(true);
    }
    // Column first, then row. On the head grids columns 1 to 4 are exists, dismantle, mark and
    // size; row 0 is the wing wall and row 1 the portal. On the section grids columns 0, 1 and 5
    // are mark, size and count.
    static QString Cell(TCadGrid* grid, int32_t col, int32_t row) { return grid->GetEditText(col, row); }

    // A head page on its inputs: hole 1.5 m, foundation 1, heads 0 and 1, the existing ends.
    void HeadInputs(const TCadPos& left, const TCadPos& right) {
        // The hole height goes in last. Setting it is what makes the page look up the standard
        // blocks and propose its rows, so the ends, the foundation and the head types have to
        // stand by then. Since the proposal is made once, an input set later would not bring a
        // second one.
        Head->SetLeftEnd(left);
        Head->SetRightEnd(right);
        Head->SetBasisType(1);
        Head->SetInHeadType(0);
        Head->SetOutHeadType(1);
        Head->SetHoleCount(1);
        Head->SetHoleHeight(1.5);
    }

    // These three point at pages the construction owns, so a test must not delete them or use them
    // after TearDown.
    TFrameReconstructingCulvertVariantMainParams* Main = nullptr;
    TFrameReconstructingCulvertVariantSegment* Segment = nullptr;
    TFrameReconstructingCulvertVariantHead* Head = nullptr;
};

// A reconstructing variant whose standard head blocks are one wing wall of a given mark and the portal.
QString WingMark;
// The mark is read when FillBlockSpecification runs, not when the variant is made. A test
// therefore sets WingMark before it gives the page its last input.
class TWingVariant : public TTestReconstructingVariant {
public:
    using TTestReconstructingVariant::TTestReconstructingVariant;
    void FillBlockSpecification(TArray& data) override {
        // The table is emptied first, so that a second call on the same table gives two rows again
        // and not four.
        data.Clear();
        TBlockSpecRow row;
        // Blanks are the padding of the text fields, so bytes that no setter below writes read as
        // empty text. The same buffer serves both blocks: mark, size, kind and count are written
        // anew on each pass.
        std::memset(row.Bytes, ' ', sizeof row.Bytes);
        const struct {
            QString Mark;
            int32_t Kind;
        } blocks[] = {{WingMark, 1}, {QStringLiteral("ПР1"), 2}};
        for (const auto& b : blocks) {
            // The block record starts 4 bytes into the specification row. The block setters work
            // from the start of a block, so they get this pointer and not the row's own.
            char* block = row.Bytes + 4;
            SetPrecastBlockMark(block, b.Mark);
            SetPrecastBlockSizeText(block, QStringLiteral("150x200"));
            SetPrecastBlockKind(block, b.Kind);
            row.SetCount(2);
            data.Add(row.Bytes);
        }
    }
};

} // namespace

// The record sizes given to the tables are sums of field widths. A block is 15 + 20 + 10 + 8 + 8 +
// 4 = 65 bytes. A head row puts 8 + 3 + 3 before it and a joint of 8 after it, which makes 87. A
// section row adds a count of 4 and a joint of 8, which makes 77. A changed field width in a
// description shifts everything behind it, and the byte comparison shows that.
TEST_F(DismantlingPagesTest, TheTableDescriptionsGiveTheRecordLayouts) {
    const QString hats = SourceFile(QStringLiteral("data/Hats/"));
    // A precast block: mark, size text, concrete class, volume, mass, kind.
    TArray block(65, nullptr);
    // The fields are addressed by their index in the description, so the structure has to be set
    // before any SetFieldText.
    block.SetRecStructure(ReadTableFields(hats + "CulvertBlock.htf"));
    block.AddEmpty();
    const QStringList blockTexts = {"ПР1", "300x250", "B25", "1.5", "3.75", "2"};
    for (int i = 0; i < blockTexts.size(); ++i)
        block.SetFieldText(i, 0, blockTexts[i]);
    const QByteArray blockBytes =
        Oem("ПР1", 15) + Oem("300x250", 20) + Oem("B25", 10) + Double(1.5) + Double(3.75) + Int32(2);
    EXPECT_EQ(RecordOf(block, 0), blockBytes);

    // A head row: caption, exists, dismantle, the block and the joint.
    for (const char* side : {"Left", "Right"}) {
        TArray head(87, nullptr);
        head.SetRecStructure(ReadTableFields(hats + "CulvertBreackingHead" + side + ".htf"));
        head.AddEmpty();
        // Ten texts for the ten fields of a head row: three of its own, the six of the block and
        // the joint. The block thus starts at field 3, which is why other tests write the mark as
        // field 3 and the size as field 4.
        const QStringList texts = QStringList({"Портал", "Да", "Нет"}) + blockTexts + QStringList({"2.5"});
        for (int i = 0; i < texts.size(); ++i)
            head.SetFieldText(i, 0, texts[i]);
        EXPECT_EQ(RecordOf(head, 0),
                  Oem("Портал", 8) + Oem("Да", 3) + Oem("Нет", 3) + blockBytes + Double(2.5))
            << side;
        // A dismantled section row: the block, the count and the joint.
        TArray section(77, nullptr);
        section.SetRecStructure(ReadTableFields(hats + "CulvertBreackingSegment" + side + ".htf"));
        section.AddEmpty();
        const QStringList sectionTexts = blockTexts + QStringList({"4", "3"});
        for (int i = 0; i < sectionTexts.size(); ++i)
            section.SetFieldText(i, 0, sectionTexts[i]);
        EXPECT_EQ(RecordOf(section, 0), blockBytes + Int32(4) + Double(3)) << side;
    }
    // The grids' columns: mark and size first in the head rows' columns 3 and 4, the section count in
    // column 5.
    EXPECT_EQ(Head->cgReconstructHeadLeft->Columns().Items(3)->FieldName(), "MARK");
    EXPECT_EQ(Head->cgReconstructHeadLeft->Columns().Items(4)->FieldName(), "SIZE");
    EXPECT_EQ(Segment->cgReconstructRightSegments->Columns().Items(0)->FieldName(), "MARK");
    EXPECT_EQ(Segment->cgReconstructRightSegments->Columns().Items(1)->FieldName(), "SIZE");
    // Columns and fields part company here. The count is field 6 of the record, after the six
    // block fields, but it stands in column 5 of the grid.
    EXPECT_EQ(Segment->cgReconstructRightSegments->Columns().Items(5)->FieldName(), "COUNT");
}

// The pages read their descriptions while they are constructed. Each case therefore points the
// environment at a changed copy of the folder, constructs a page and puts the folder back.
TEST_F(DismantlingPagesTest, AGridDescriptionOfAnotherRowSizeIsRefused) {
    // A copy of the Hats folder in which one description gives its rows one field more (or fewer).
    const QString source = SourceFile(QStringLiteral("data/Hats/"));
    const struct {
        const char* File;
        QByteArray Fields;
        bool Segment;
    } cases[] = {
        {"CulvertBreackingSegmentLeft.htf", "Count=9\r\nItem8=EXTRA,C,40", true},
        {"CulvertBreackingSegmentRight.htf", "Count=9\r\nItem8=EXTRA,C,40", true},
        {"CulvertBreackingSegmentLeft.htf", "Count=7", true},
        {"CulvertBreackingHeadLeft.htf", "Count=11\r\nItem10=EXTRA,C,40", false},
        {"CulvertBreackingHeadRight.htf", "Count=11\r\nItem10=EXTRA,C,40", false},
    };
    const TIntfPtr<IVeltaApplicationEnvironment> intf = GetVeltaApplication()->ApplicationEnvironment();
    // The raw pointer looks at the object that intf holds, so intf has to stay in scope as long as
    // environment is used.
    auto* environment = dynamic_cast<TVeltaApplicationEnvironment*>(intf.get());
    ASSERT_NE(environment, nullptr);
    const QString hats = environment->GetEnvironmentDir(QStringLiteral("Hats"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // A fresh folder for each case, removed at the end of the pass, keeps one case's changed
        // description out of the next.
        QTemporaryDir dir;
        for (const QString& name : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source + name, dir.filePath(name)));
        QFile file(dir.filePath(c.File));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        const qsizetype count = text.indexOf("Count=");
        // The first "Count=" must be the one at the head of the file. If the layout of the
        // descriptions changes, the test stops here and does not patch some other text.
        ASSERT_EQ(count, 10);
        // Replaces the line up to its carriage return and leaves the line end in place. "Count=9"
        // with an Item8 adds a ninth field after items 0 to 7. "Count=7" drops the last field, the
        // 8-byte joint, so the row has 69 bytes where the page expects 77.
        text.replace(count, text.indexOf('\r', count) - count, c.Fields);
        // The copy is deleted and written anew because QFile::copy carries the permissions over: a
        // copy of a read-only source could not be opened for writing.
        ASSERT_TRUE(file.remove());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out the buffered text, which has to be on disk before the page reads it.
        file.close();
        environment->SetEnvironmentDir(QStringLiteral("Hats"), dir.path());
        // ErrorOf turns the exception into text, so the line that puts the real folder back runs
        // although the constructor raises. The result is compared only after that.
        const std::string error = ErrorOf([&] {
            if (c.Segment)
                TFrameReconstructingCulvertVariantSegment page;
            else
                TFrameReconstructingCulvertVariantHead page;
        });
        environment->SetEnvironmentDir(QStringLiteral("Hats"), hats);
        EXPECT_EQ(error, "Неверно задан объект");
    }
    // The installed descriptions fit.
    EXPECT_EQ(ErrorOf([] { TFrameReconstructingCulvertVariantSegment page; }), "<no exception>");
}

TEST_F(DismantlingPagesTest, TypingAMarkCompletesASectionRow) {
    TCadGrid* grid = Segment->cgReconstructLeftSegments;
    // The library knows this mark as "ЗК2". The lower-case entry finds it all the same, and the
    // row takes the library's spelling and size. Count 1 and joint 3 are what a new row starts
    // with.
    Type(grid, 0, 0, QStringLiteral("зк2"));
    ASSERT_EQ(grid->RecordCount(), 1);
    TDismantledSection row;
    grid->RecordArray()->GetRecord(0, row.Bytes);
    EXPECT_EQ(PrecastBlockMark(row.Bytes), "ЗК2");
    EXPECT_EQ(PrecastBlockSizeText(row.Bytes), "200x200");
    EXPECT_EQ(row.Count(), 1);
    EXPECT_EQ(row.Joint(), 3.0);

    // Row 1 is one past the last record, so typing there appends a row. The mark is not in the
    // library: the text stays as typed, and the row still gets the section kind 3 and the same
    // starting count and joint.
    Type(grid, 0, 1, QStringLiteral("Звено-7"));
    grid->RecordArray()->GetRecord(1, row.Bytes);
    EXPECT_EQ(PrecastBlockMark(row.Bytes), "Звено-7");
    EXPECT_EQ(PrecastBlockKind(row.Bytes), 3);
    EXPECT_EQ(row.Count(), 1);
    EXPECT_EQ(row.Joint(), 3.0);

    // Zero, a text that is no number and a negative count all end with 1 in the cell. The row
    // holds 1 beforehand, so this does not tell a kept old value from one reset to 1.
    for (const char* count : {"0", "x", "-2"}) {
        Type(grid, 5, 0, QString::fromUtf8(count));
        EXPECT_EQ(Cell(grid, 5, 0), "1") << count;
    }
    Type(grid, 5, 0, QStringLiteral("4"));
    EXPECT_EQ(Cell(grid, 5, 0), "4");
}

// The existing pipe is 10 m long. Sizes are in centimetres and each section brings its joint of 3
// cm, so a 300 row takes 3.03 m and a 100 row 1.03 m. Both sides count together: two left rows and
// one right row make 7.09 m and fit, a third left row makes 10.12 m and does not.
TEST_F(DismantlingPagesTest, SectionsMustFitIntoTheExistingPipe) {
    Segment->SetLeftEndPos({-5, 100});
    Segment->SetRightEndPos({5, 100});
    TCadGrid* left = Segment->cgReconstructLeftSegments;
    TCadGrid* right = Segment->cgReconstructRightSegments;
    for (int32_t r = 0; r < 2; ++r) {
        // These marks are not in the library, so no size comes with them and the next line has to
        // type one.
        Type(left, 0, r, QStringLiteral("Л-") + QString::number(r));
        Type(left, 1, r, QStringLiteral("300"));
    }
    Type(right, 0, 0, QStringLiteral("П-0"));
    Type(right, 1, 0, QStringLiteral("100"));
    QString message;
    Segment->Validate(message); // 6.06 + 1.03 = 7.09 m
    EXPECT_EQ(message, "");
    Type(left, 0, 2, QStringLiteral("Л-2"));
    Type(left, 1, 2, QStringLiteral("300"));
    Segment->Validate(message); // 10.12 m
    EXPECT_EQ(message,
              "Длина существующей трубы меньше, чем заданная длина разбора сегментов. Уменьшите длину "
              "или количество сегментов.");
    Type(right, 1, 0, QStringLiteral("1x"));
    // The right row now has no readable length, and the left rows alone, 9.09 m, would fit. What
    // is reported is the size, with the row counted from 1.
    Segment->Validate(message);
    EXPECT_EQ(message, "Неверно задан размер блока в таблице демонтажа звеньев трубы с права (строка 1)");

    // The rows go into the variant's tables and come back.
    std::unique_ptr<TCulvertVariant> v = Construction->CreateVariant();
    Segment->SaveToVariant(v.get());
    auto& r = dynamic_cast<TReconstructingCulvertVariant&>(*v);
    EXPECT_EQ(r.GetLeftDismantledSections().RowCount(), 3);
    EXPECT_EQ(r.GetRightDismantledSections().RowCount(), 1);
    r.SetLeftExistingEnd({-7, 100});
    auto other = std::make_unique<TFrameReconstructingCulvertVariantSegment>();
    other->LoadFromVariant(v.get());
    EXPECT_EQ(other->cgReconstructLeftSegments->RecordCount(), 3);
    // The end was changed on the variant after the save, while the first page still has -5.
    // Reading -7 shows that the page takes its ends from the variant.
    EXPECT_EQ(other->LeftEnd.X, -7);
    SaveArtefact(Segment, QStringLiteral("reconstruction-segment-page"));
    TCulvertVariant plain(nullptr);
    // A plain variant has no dismantling tables, so the page refuses it with an exception.
    EXPECT_EQ(ErrorOf([&] { Segment->LoadFromVariant(&plain); }), "Неверно задан объект");
}

TEST_F(DismantlingPagesTest, ASectionRowMarksBothHeadRowsOfItsSide) {
    Choose(Main->cbCulvertVariantType, 1);
    auto dismantle = [&](TCadGrid* grid, int32_t row) { return Cell(grid, 2, row); };
    EXPECT_EQ(dismantle(Head->cgReconstructHeadLeft, 0), "Нет");
    // The section is typed on one page and its effect is read on another. Dismantling a section on
    // the left means that the head in front of it goes too, so both left rows turn to "Да" while
    // the right side keeps its own values.
    Type(Segment->cgReconstructLeftSegments, 0, 0, QStringLiteral("ЗК1"));
    for (int32_t row : {0, 1}) {
        EXPECT_EQ(dismantle(Head->cgReconstructHeadLeft, row), "Да");
        EXPECT_EQ(dismantle(Head->cgReconstructHeadRight, row), "Нет");
    }
    // Forced by the sections: the dismantle cells take no editing.
    EXPECT_FALSE(Head->IsCellEditable(*Head->cgReconstructHeadLeft, 2, 1));
    EXPECT_TRUE(Head->IsCellEditable(*Head->cgReconstructHeadRight, 2, 1));
}

TEST_F(DismantlingPagesTest, TheProposalPutsWingMarksOnTheirSides) {
    struct TWingConstruction : TTestReconstructingConstruction {
        using TTestReconstructingConstruction::TTestReconstructingConstruction;
        // The page asks its construction for the temporary variant from which it takes the
        // standard blocks. Overriding this puts the block list of TWingVariant under the proposal.
        std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
            return std::make_unique<TWingVariant>(owner);
        }
    };
    // "Л" in a mark makes it a left wing and "П" a right one. A mark with neither letter, such as
    // "ОТ1", serves both sides. The side for which no mark is found shows "Неизвестный".
    const struct {
        const char* Mark;
        bool Left, Right;
    } cases[] = {{"КЛ1", true, false}, {"КП1", false, true}, {"ОТ1", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mark);
        WingMark = QString::fromUtf8(c.Mark);
        TWingConstruction construction(testfamily::ReconstructingConstructionGuid);
        TFrameReconstructingCulvertVariantHead page;
        page.SetDesignSection(&Culvert->FgSection());
        page.SetConstruction(&construction);
        page.LeftEnd = {-12, 100.6};
        page.RightEnd = {12, 100.4};
        page.SetBasisType(1);
        // The last missing input, so this call makes the proposal; everything the lookup needs is
        // set above it.
        page.SetHoleHeight(1.5);
        EXPECT_EQ(Cell(page.cgReconstructHeadLeft, 3, 0), c.Left ? WingMark : QStringLiteral("Неизвестный"));
        EXPECT_EQ(Cell(page.cgReconstructHeadRight, 3, 0),
                  c.Right ? WingMark : QStringLiteral("Неизвестный"));
        EXPECT_EQ(Cell(page.cgReconstructHeadLeft, 3, 1), "ПР1");
        EXPECT_TRUE(page.GridsModified);
        // The temporary variant is gone, and the culvert's selection is as it was.
        EXPECT_EQ(Culvert->GetVariants().GetCount(), 0);
        EXPECT_EQ(Culvert->SelectedIndex(), -1);
    }
}

TEST_F(DismantlingPagesTest, TheProposalIsMadeOnceAndBuriedEndsAreForced) {
    Choose(Main->cbCulvertVariantType, 1);
    // The existing ends inside the new embankment on the left (2.8 m from its slope), just outside on
    // the right.
    HeadInputs({-12, 100.6}, {14.8, 100.4});
    TCadGrid* left = Head->cgReconstructHeadLeft;
    TCadGrid* right = Head->cgReconstructHeadRight;
    EXPECT_EQ(Cell(left, 3, 0), "КЛ1");
    EXPECT_EQ(Cell(right, 3, 0), "КП1");
    EXPECT_EQ(Cell(right, 3, 1), "ПР1");
    EXPECT_TRUE(Head->LeftEndBuried());
    EXPECT_FALSE(Head->RightEndBuried());
    // A buried end has to be dug out, so both of its rows are forced to "Да" and their dismantle
    // cells are locked. The end outside the embankment keeps "Нет" and stays open to the user.
    for (int32_t row : {0, 1}) {
        EXPECT_EQ(Cell(left, 2, row), "Да");
        EXPECT_EQ(Cell(right, 2, row), "Нет");
        EXPECT_FALSE(Head->IsCellEditable(*left, 2, row));
        EXPECT_TRUE(Head->IsCellEditable(*right, 2, row));
    }
    // An edited row survives a new hole size: no second proposal.
    left->RecordArray()->SetFieldText(3, 0, QStringLiteral("Своя"));
    // The mark was written straight into the record array. A second proposal on the new hole size
    // would bring back "КЛ1", and the forced "Да" has to outlast the change as well.
    Head->SetHoleHeight(2.0);
    EXPECT_EQ(Cell(left, 3, 0), "Своя");
    EXPECT_EQ(Cell(left, 2, 0), "Да");
    SaveArtefact(Head, QStringLiteral("reconstruction-head-page"));
}

TEST_F(DismantlingPagesTest, FlagCellsToggleWithCascade) {
    // The page has to be shown: the double click below needs a cell with a real rectangle on the
    // screen.
    Head->show();
    HeadInputs({-14.9, 100.6}, {14.9, 100.4});
    TCadGrid* grid = Head->cgReconstructHeadRight;
    // A double click on the portal's exists cell: no portal, so no wing walls.
    const QRect cell = grid->CellRect(1, 1);
    ASSERT_FALSE(cell.isEmpty());
    // Mouse events go to the grid's viewport, and the position is in the viewport's coordinates,
    // as CellRect gives it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, cell.center(), grid->viewport()->mapToGlobal(cell.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &dbl);
    EXPECT_EQ(Cell(grid, 1, 0), "Нет");
    EXPECT_EQ(Cell(grid, 1, 1), "Нет");
    // The wing row takes no editing until the portal exists again.
    EXPECT_FALSE(Head->IsCellEditable(*grid, 1, 0));
    // The same event again brings the portal back. The cascade runs one way only: losing the
    // portal takes the wing walls along, but its return leaves them at "Нет".
    QCoreApplication::sendEvent(grid->viewport(), &dbl);
    EXPECT_EQ(Cell(grid, 1, 1), "Да");
    EXPECT_EQ(Cell(grid, 1, 0), "Нет");
    Head->SetRightWingExists(true);

    // Space on the portal's dismantle cell "Нет": both rows dismantled.
    grid->FocusCell(2, 1);
    // The space key works on the focused cell, so the test stops if the focus did not reach the
    // dismantle column.
    ASSERT_EQ(grid->Col(), 2);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(grid, &space);
    EXPECT_EQ(Cell(grid, 2, 0), "Да");
    EXPECT_EQ(Cell(grid, 2, 1), "Да");
    // Back to "Нет" for the portal only.
    QCoreApplication::sendEvent(grid, &space);
    // In this column the cascade belongs to "Да": dismantling the portal takes the wing row along,
    // while keeping the portal leaves the wing row dismantled.
    EXPECT_EQ(Cell(grid, 2, 1), "Нет");
    EXPECT_EQ(Cell(grid, 2, 0), "Да");
}

TEST_F(DismantlingPagesTest, HeadValidation) {
    HeadInputs({-5, 100}, {5, 100});
    // Written past the editor, so that the bad text reaches Validate. Row 1 is the portal, which
    // the message counts as row 2.
    Head->cgReconstructHeadLeft->RecordArray()->SetFieldText(4, 1, QStringLiteral("2,5м"));
    QString message;
    Head->Validate(message);
    EXPECT_EQ(message,
              "Неверно задан размер блока в таблице демонтажа оголовка трубы с лева (строка 2), данный "
              "блок будет считаться несуществующим");
    // 6 m of sections and two portals of 250 cm in an existing pipe of 10 m.
    Head->SetLeftPortalExists(true);
    // The message above says that a block with a bad size counts as not existing, so the portal is
    // marked as existing again along with its good size.
    Head->cgReconstructHeadLeft->RecordArray()->SetFieldText(4, 1, QStringLiteral("250"));
    Head->cgReconstructHeadRight->RecordArray()->SetFieldText(4, 1, QStringLiteral("250"));
    // The two portals take 5 m of the 10 m. The variable still holds the earlier message, so the
    // empty result shows that Validate clears it.
    Head->Validate(message);
    EXPECT_EQ(message, "");
    TCadGrid* sections = Segment->cgReconstructLeftSegments;
    // The sections are entered on the other page, yet the head page counts them: 6 m and two
    // portals of 2.5 m make 11 m, more than the pipe has.
    Type(sections, 0, 0, QStringLiteral("ЗК1"));
    Type(sections, 1, 0, QStringLiteral("600"));
    Type(sections, 6, 0, QStringLiteral("0"));
    Head->Validate(message);
    EXPECT_EQ(message,
              "Длина существующей трубы меньше, чем сумарная длина сегментов и оголовков заданных для "
              "разбора. Уменьшите длину оголовков или количество сегментов.");
}

TEST_F(DismantlingPagesTest, HeadRowsGoIntoTheVariantAndBack) {
    HeadInputs({-5, 100}, {5, 100});
    Head->SetRightPortalDismantle(true);
    Head->SetLeftWingExists(false);
    Head->SetLeftPortalSize(150);
    // The size given in centimetres becomes the last number of the size text. The variant reads it
    // back from there as a block length of 1.5 m.
    EXPECT_EQ(Cell(Head->cgReconstructHeadLeft, 4, 1), "300x150");
    std::unique_ptr<TCulvertVariant> v = Construction->CreateVariant();
    Head->SaveToVariant(v.get());
    auto& r = dynamic_cast<TReconstructingCulvertVariant&>(*v);
    EXPECT_TRUE(r.GetDismantleRightPortal());
    // A block that is not there is saved with the size "0". Loading turns this back into "Нет" in
    // the exists column, as checked below.
    EXPECT_EQ(PrecastBlockSizeText(r.GetLeftWingRecord().Bytes), "0"); // not there
    EXPECT_DOUBLE_EQ(r.GetLeftPortalBlockLength(), 1.5);

    r.SetLeftExistingEnd({-5, 100});
    TFrameReconstructingCulvertVariantHead other;
    other.LoadFromVariant(v.get());
    // The flag is set after a load just as it is after a proposal.
    EXPECT_TRUE(other.GridsModified);
    EXPECT_EQ(Cell(other.cgReconstructHeadLeft, 1, 0), "Нет");
    EXPECT_EQ(Cell(other.cgReconstructHeadRight, 2, 1), "Да");
    EXPECT_EQ(other.LeftEnd.X, -5);
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { other.SaveToVariant(&plain); }), "Неверно задан объект");
}

// The lookup raises while the temporary variant is already in existence. Afterwards the culvert
// must have its own variant, its selection and its listeners as before, and no listener may have
// been told of the temporary one.
TEST_F(DismantlingPagesTest, TheTemporaryVariantGoesAlsoWhenALookupRaises) {
    // A culvert with variants of its own and a selection, whose views listen.
    TCulvertVariant* own = Construction->CreateVariant(Culvert->GetVariants());
    Culvert->SetSelectedIndex(0);
    int adds = 0, removes = 0, selections = 0;
    // The handlers are attached after the culvert's own variant was made and selected, so the
    // counters start from a settled state and count only what the page causes.
    Culvert->GetVariants().OnAdd = [&](TCulvertVariants*, TCulvertVariant*) { ++adds; };
    Culvert->GetVariants().OnRemove = [&](TCulvertVariants*, TCulvertVariant*) { ++removes; };
    Culvert->OnSelectedVariantChange = [&](TCulvert*) { ++selections; };
    struct TFailingVariant : TTestReconstructingVariant {
        using TTestReconstructingVariant::TTestReconstructingVariant;
        void FillBlockSpecification(TArray&) override { throw Exception(QStringLiteral("lookup failed")); }
    };
    struct TFailingConstruction : TTestReconstructingConstruction {
        using TTestReconstructingConstruction::TTestReconstructingConstruction;
        std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
            return std::make_unique<TFailingVariant>(owner);
        }
    } failing(testfamily::ReconstructingConstructionGuid);
    TFrameReconstructingCulvertVariantHead page;
    page.SetDesignSection(&Culvert->FgSection());
    page.SetConstruction(&failing);
    page.SetBasisType(1);
    // The exception has to come through to the caller; the page may clean up on the way but not
    // swallow it.
    EXPECT_EQ(ErrorOf([&] { page.SetHoleHeight(1.5); }), "lookup failed");
    EXPECT_EQ(Culvert->GetVariants().GetCount(), 1);
    EXPECT_EQ(Culvert->GetVariants().GetVariant(0), own);
    EXPECT_EQ(Culvert->SelectedIndex(), 0);
    // The counters only go up, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(adds + removes + selections, 0);
    // Handlers taken off for the time of the lookup would have to be back even though it raised;
    // an empty one fails here.
    EXPECT_TRUE(Culvert->GetVariants().OnAdd && Culvert->GetVariants().OnRemove &&
                Culvert->OnSelectedVariantChange);
}

TEST_F(DismantlingPagesTest, BlockListsTakeEveryReconstructingConstructionOfTheProjectOnce) {
    // The active project's library holds the family's reconstructing construction (ЗК1, ЗК2 sections,
    // КЛ1, КП1 wings, ПР1 portal).
    auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
    ASSERT_NE(app, nullptr);
    app->SetActiveProject(std::make_unique<TCulvertProject>(testfamily::LibraryFile()));
    // The page's own construction comes first with blocks of its own; a mark already listed is not
    // listed again, whatever its case.
    TTestReconstructingConstruction own(testfamily::ReconstructingConstructionGuid);
    auto blocks = std::make_unique<TCulvertConstructionGroup>(
        QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"));
    auto table = std::make_unique<TArray>(65, nullptr);
    // "зк1" repeats the project's "ЗК1" in lower case, "ЗК9" is new, and "ОТ9" is a wing wall. The
    // kinds sort them: 3 goes to the section list, 1 to the wing list and 2 to the portal list.
    for (const auto& [mark, kind] : {std::pair{"ЗК9", 3}, std::pair{"зк1", 3}, std::pair{"ОТ9", 1}}) {
        TPrecastBlock block;
        SetPrecastBlockMark(block.Bytes, QString::fromUtf8(mark));
        SetPrecastBlockSizeText(block.Bytes, QStringLiteral("100"));
        SetPrecastBlockKind(block.Bytes, kind);
        table->Add(block.Bytes);
    }
    blocks->SetTable(std::move(table));
    own.AddChild(std::move(blocks));

    TFrameReconstructingCulvertVariantSegment segment;
    segment.SetConstruction(&own);
    // The page's own sections come first in their own spelling, then the project's. "ЗК1" is left
    // out because "зк1" is already there, and "ОТ9" because it is no section.
    EXPECT_EQ(segment.cgReconstructLeftSegments->Columns().Items(0)->PickList(),
              QStringList({"ЗК9", "зк1", "ЗК2"}));
    EXPECT_EQ(segment.cgReconstructRightSegments->Columns().Items(0)->PickList(),
              QStringList({"ЗК9", "зк1", "ЗК2"}));
    TFrameReconstructingCulvertVariantHead head;
    head.SetConstruction(&own);
    EXPECT_EQ(head.WingBlocks->RowCount(), 3); // ОТ9, КЛ1, КП1
    // The page's own construction brings no portal block, so the single row is the project's
    // "ПР1".
    EXPECT_EQ(head.PortalBlocks->RowCount(), 1);
    // Selecting the mark cell offers a side's wing marks: the left grid those with "Л" or without "П".
    head.show();
    // The wing list is shared by both grids, and the pick list is cut down to the side when the
    // cell gets the focus. "КП1" therefore drops out on the left and "КЛ1" on the right, while
    // "ОТ9" stays on both.
    head.cgReconstructHeadLeft->FocusCell(3, 0);
    EXPECT_EQ(head.cgReconstructHeadLeft->Columns().Items(3)->PickList(), QStringList({"ОТ9", "КЛ1"}));
    head.cgReconstructHeadRight->FocusCell(3, 0);
    EXPECT_EQ(head.cgReconstructHeadRight->Columns().Items(3)->PickList(), QStringList({"ОТ9", "КП1"}));
}

// Each grid of the two dismantling pages is captioned with the end of the pipe it holds, above its
// header; the mark column's pick list, narrower than a mark, drops down as wide as its longest mark.
TEST_F(DismantlingPagesTest, EachGridNamesItsEndAndTheMarkListShowsWholeMarks) {
    const struct {
        TCadGrid* Grid;
        THat* Hat;
        const char* End;
    } grids[] = {{Segment->cgReconstructLeftSegments, Segment->hReconstructLeftSegments, "Слева"},
                 {Segment->cgReconstructRightSegments, Segment->hReconstructRightSegments, "Справа"},
                 {Head->cgReconstructHeadLeft, Head->hReconstructHeadLeft, "Слева"},
                 {Head->cgReconstructHeadRight, Head->hReconstructHeadRight, "Справа"}};
    // The checks below compare positions, so both pages get the size they have in the program and
    // the pending layout events are run before anything is measured.
    Segment->resize(TFrameCulvertVariantParams::PageWidth, TFrameCulvertVariantParams::PageHeight);
    Head->resize(TFrameCulvertVariantParams::PageWidth, TFrameCulvertVariantParams::PageHeight);
    Segment->show();
    Head->show();
    QApplication::processEvents();
    for (const auto& g : grids) {
        SCOPED_TRACE(g.Grid->objectName().toStdString());
        QWidget* half = g.Grid->parentWidget();
        QStringList captions;
        for (QLabel* label : half->findChildren<QLabel*>())
            if (label->isVisibleTo(half) && !label->text().isEmpty()) {
                captions << label->text();
                // Above the header, inside the half.
                EXPECT_LE(label->geometry().bottom(), g.Hat->geometry().top());
                EXPECT_TRUE(half->rect().contains(label->geometry()));
            }
        // Exactly one visible, non-empty label is expected in each half; a second caption fails as
        // much as a missing one.
        EXPECT_EQ(captions, QStringList{QString::fromUtf8(g.End)});
    }

    // Marks longer than the 72-pixel mark column.
    TCadGrid* grid = Segment->cgReconstructLeftSegments;
    const QStringList marks = {QStringLiteral("ЗКП125.300.150-1"), QStringLiteral("ЗКП125.200.150-1"),
                               QStringLiteral("ЗК2")};
    grid->Columns().Items(0)->PickList() = marks;
    // The case needs a column narrower than the marks. At another width the list could be wide
    // enough just by following the column.
    ASSERT_EQ(grid->ColWidth(0), 72);
    grid->FocusCell(0, 0);
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->DropDown();
    ASSERT_TRUE(grid->InplaceEditor()->ListVisible());
    TPopupListbox* list = grid->InplaceEditor()->PickListBox();
    const QFontMetrics metrics(list->font());
    // The viewport is the part of the list left for text, without its frame, so it is what has to
    // hold the full width of each mark in the list's own font.
    for (const QString& mark : marks)
        EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(mark)) << mark.toStdString();
    grid->InplaceEditor()->CloseUp(false);
}
