// Writes the seed inputs of the fuzz targets with the system's own save functions (and, for the text
// formats without a writer, small files in their documented form): velta_fuzz_seeds <folder> makes
// <folder>/<target>/<seed> for every target. The committed corpus in fuzz/corpus was made by it.
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/CrsSection.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/LineType.h"
#include "orvicad/symbology/LineTypeShape.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qap/QapRegistrySettings.h"
#include "qfc/QfcDataItem.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include "../FuzzCulverts.h"
#include "Faces.h"
#include "RealSeedWarnings.h"
#include "ShpWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <optional>
#include <functional>
#include <utility>

using namespace platform;

namespace {

QString OutFolder;

void Write(const QString& target, const QString& name, const QByteArray& bytes) {
    const QString folder = OutFolder + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

QByteArray Selector(int selector) {
    return QByteArray(1, char(selector));
}

// --- stream primitives and data items

void QfcStreamSeeds() {
    TMemoryStream s;
    WriteStreamByte(s, 0);
    WriteStreamInt32(s, 42);
    WriteStreamByte(s, 1);
    WriteStreamInt64(s, -7);
    WriteStreamByte(s, 2);
    WriteStreamDouble(s, 2.5);
    WriteStreamByte(s, 3);
    WriteStreamAnsiString(s, QStringLiteral("Труба ПК12+34"));
    WriteStreamByte(s, 4);
    WriteStreamWideString(s, QStringLiteral("Водопропускная труба"));
    Write("fuzz_qfc_stream", "primitives", Selector(0) + s.Data());

    TMemoryIStream is;
    WriteIStreamByte(is, 0);
    WriteIStreamInt32(is, -1);
    WriteIStreamByte(is, 1);
    WriteIStreamDouble(is, 0.001);
    WriteIStreamByte(is, 2);
    WriteIStreamAnsiString(is, QStringLiteral("Каталоги"));
    WriteIStreamByte(is, 3);
    WriteIStreamWideString(is, QStringLiteral("Имя"));
    Write("fuzz_qfc_stream", "istream-primitives", Selector(1) + is.Data());

    const std::function<void(TDataItem&)> values[] = {
        [](TDataItem& d) { d.SetAsInteger(7); },
        [](TDataItem& d) { d.SetAsDouble(-12.75); },
        [](TDataItem& d) { d.SetAsString(QStringLiteral("Труба \"1\"")); },
        [](TDataItem& d) { d.SetAsBinary(QByteArray("\x01\x02\xff", 3)); },
    };
    const char* names[] = {"item-integer", "item-double", "item-string", "item-binary"};
    for (int i = 0; i < 4; ++i) {
        TDataItem item;
        values[i](item);
        TMemoryIStream out;
        item.SaveToStream(out);
        Write("fuzz_qfc_stream", names[i], Selector(2) + out.Data());
    }
}

// --- registry hives and the settings storage

void RegistrySeeds(const QString& temp) {
    const QString path = temp + "/hive.reg";
    {
        RegistryHive hive(path, HKEY_CURRENT_USER);
        RegistryKey& key = hive.CreateKey(QStringLiteral("Software\\Kestronix\\Velta-Culvert\\3.1"));
        key.WriteString(QStringLiteral("Text"), QStringLiteral("C:\\Work \"A\"\r\nвторая"));
        key.WriteDWord(QStringLiteral("Count"), 42);
        key.WriteBinary(QStringLiteral("Blob"), QByteArray(40, '\x5a'));
        key.WriteString(QString(), QStringLiteral("default"));
        hive.CreateKey(QStringLiteral("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings\\Пустой"));
        hive.Save();
    }
    Write("fuzz_registry_hive", "user-hive.reg", ReadAll(path));

    const QString machine = temp + "/machine.reg";
    qputenv("VELTA_MACHINE_HIVE", machine.toUtf8());
    TQapRegistrySettings settings(nullptr);
    settings.RootHKey = HKEY_LOCAL_MACHINE;
    settings.KeyPath = QStringLiteral("S");
    TSettingsKey& root = settings.Root();
    root.SetInt32Value(QStringLiteral("Count"), 2);
    root.SetBoolValue(QStringLiteral("Flag"), true);
    root.SetStringValue(QStringLiteral("Имя"), QStringLiteral("Труба"));
    TIntfPtr<IQapSettingsKey> env = root.CreateSubKey(QStringLiteral("Environment\\Directories"));
    auto* ex = dynamic_cast<IQapSettingsKeyEx*>(env.get());
    ex->SetDoubleValue(QStringLiteral("Scale"), 0.001);
    ex->SetBinaryValue(QStringLiteral("Blob"), QByteArray("\x00\xff\x10", 3));
    settings.Save();
    Write("fuzz_registry_settings", "settings.reg", ReadAll(machine));
}

// --- INI, table descriptions and the code table

void IniSeeds(const QString& sourceDir) {
    const QByteArray codes = ReadAll(sourceDir + "/data/Support/Codes.ini");
    Write("fuzz_ini", "codes.ini", codes);
    Write("fuzz_codes", "Codes.ini", codes);
    Write("fuzz_codes", "small.ini",
          "[Линии]\r\n1=Ось;255,0,0;10\r\n2=Бровка;0,255,0;\r\n[Точки]\r\n100=Репер;;5\r\n101=Пикет\r\n");
    Write("fuzz_ini", "sections.ini",
          "; comment\n[A]\nKey=Value, with = and ;\n key2 = x \n[a]\nKey=second\nnoequals\n\n[B\nk=v\r\n");
    // The cross-section table's description; the report templates of data/Hats seed the target from their
    // own folder (scripts/fuzz), so that a family's template edit leaves these seeds as they are.
    Write("fuzz_htf", "CrossSection.htf", ReadAll(sourceDir + "/data/Hats/CrossSection.htf"));
    Write("fuzz_htf", "picklist.htf",
          "[Fields]\nCount=2\nItem0=NAME,C,8\nItem1=X,N,10,2\n[Columns]\nCount=2\nItem0=NAME,10,1,1,Имя\n"
          "Item1=X,8.5,2,2,X, м\n[PickList0]\nCount=2\nItem0=a\nItem1=b\n[VertLines]\nCount=3\nItem0=0\n"
          "Item1=1\nItem2=2\n[HorizLines]\nCount=1\nItem0=1\n[Captions]\nCount=1\nItem0=0,0,1,Заголовок\n");
}

// --- the semantic storage and the service list

void SmtSeeds() {
    TSmtStorage storage;
    TMemoryStream s;
    storage.SaveToStream(s);
    Write("fuzz_smtstorage", "empty.semf", s.Data());

    TMemoryStream list;
    list.WriteBuffer("STRL", 4);
    WriteStreamInt32(list, 1);
    WriteStreamInt32(list, 2);
    WriteStreamAnsiString(list, QStringLiteral("TDwgSmtCulvertService"));
    WriteStreamAnsiString(list, QStringLiteral("Сервис"));
    Write("fuzz_service_list", "stream", Selector(0) + list.Data());
    Write("fuzz_service_list", "byte-block", Selector(1) + QByteArray(4, '\0') + list.Data());
}

// --- SHP fonts

void ShpSeeds() {
    const auto txt = fontgen::MakeTxt(VELTA_HERSHEY_FONTS_DIR);
    std::map<char32_t, fontgen::Glyph> some;
    for (char32_t code : {U'A', U'1', U'?', U'П', U'К', U'°'})
        if (auto it = txt.find(code); it != txt.end())
            some.insert(*it);
    Write("fuzz_shp", "txt-subset.shp",
          QByteArray::fromStdString(fontgen::WriteShpFont("TXT", {"seed"}, some)));
    // The arc, bulge, scale, stack and subshape commands that the generated fonts do not use.
    Write(
        "fuzz_shp", "commands.shp",
        "*UNIFONT,6,commands\n10,2,0,0,0,0\n*00041,13\n04,4,03,2,05,010,06,0E,040,024,0\n"
        "*00042,7\n0B,080,0,1,0,002,0\n*00043,12\n0C,(2,0,127),0D,(0,2,-127),(2,0,0),(0,0),0\n"
        "*00044,4\n0A,2,-043,0\n*00045,4\n07,041,020,0\n*00046,14\n08,(2,-3),09,(1,1),(-1,0),(0,0),024,0\n");
}

// --- drawings

void FillDrawing(TDrawing& drawing) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Line(0, 0, 10, 5);
    maker.Arc(5, 5, 3, 30, 240);
    maker.Circle(2, 2, 1.5);
    maker.BeginPolyline(0.5);
    maker.AddVertexBulge(0, 0, 0);
    maker.AddVertexBulge(4, 0, 0.4);
    maker.AddVertexBulge(4, 4, 0);
    maker.EndPolyline(true, 0);
    maker.TextHeight = 2.5;
    maker.Text(QStringLiteral("ПК12+34 %%c"), 1, 1);
    maker.Rectangle(-5, -5, 15, 12, 0);
    TPosArray contour;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{6, 0}, TCadPos{6, 4}, TCadPos{0, 4}})
        contour.AddPos(p);
    maker.Hatch(contour, 1, 1, 0.3);
    // The hatch's block takes a name made of a fresh GUID; numbered instead, so that two runs write the
    // same bytes.
    TDwgBlockTable& blocks = drawing.Blocks();
    for (int32_t i = 0, n = 0; i < blocks.Count(); ++i)
        if (TDwgBlock* block = blocks.GetBlock(i); block->Name().startsWith(QLatin1Char('*')) &&
                                                   block->Name().endsWith(QLatin1Char('F')) &&
                                                   block->Name().size() == 31)
            block->SetName(QStringLiteral("*%1F").arg(++n, 29, 10, QLatin1Char('0')));
}

void DrawingSeeds() {
    TDrawing drawing;
    FillDrawing(drawing);
    const int32_t version = TDrawing::CurrentVersion;
    const QByteArray head = QByteArray(1, char(version - 1));
    const std::function<void(TStream&)> tables[] = {
        [&](TStream& s) { drawing.LineTypes().SaveToStream(s, version); },
        [&](TStream& s) { drawing.Styles().SaveToStream(s, version); },
        [&](TStream& s) { drawing.Layers().SaveToStream(s, version); },
        [&](TStream& s) { drawing.ComplexLines().SaveToStream(s, version); },
        [&](TStream& s) { drawing.ComplexAreas().SaveToStream(s, version); },
        [&](TStream& s) { drawing.ModelSpace()->Entities().SaveToStream(s, version); },
        [&](TStream& s) { drawing.Blocks().SaveToStream(s, version); },
    };
    const char* names[] = {"line-types",    "styles",      "layers", "complex-lines",
                           "complex-areas", "model-space", "blocks"};
    TMemoryStream all;
    for (int i = 0; i < 7; ++i) {
        TMemoryStream s;
        tables[i](s);
        Write("fuzz_drawing", names[i], Selector(i) + head + s.Data());
        if (i != 5)
            tables[i](all);
    }
    Write("fuzz_drawing", "all-tables", Selector(7) + head + all.Data());
}

// --- sections and cross-sections

void SurfaceSeeds() {
    TSection section;
    for (const TSectionRec& p : {TSectionRec{-12.5, 100.2, 3, 0}, TSectionRec{0, 101.5, 1, 7},
                                 TSectionRec{4.25, 100.9, 2, 0}, TSectionRec{15, 99.8, 3, -1}})
        section.Add(&p);
    TMemoryStream s;
    section.SaveToStream(s);
    Write("fuzz_surface", "section", Selector(0) + s.Data());

    TCrsSection crs;
    crs.SetStation(1234.5);
    crs.SetTag(3);
    crs.Lines().AddFromSection(17, section);
    TCrsLine* line = crs.Lines().Add();
    line->SetCode(5);
    line->SetTag(-2);
    for (const TSectionRec& p :
         {TSectionRec{-3, 98, 1, 0}, TSectionRec{3, 98, 1, 0}, TSectionRec{0, 96, 2, 0}})
        line->Points().AddPoint(p);
    TMemoryStream c;
    crs.SaveToStream(c);
    Write("fuzz_surface", "cross-section", Selector(1) + c.Data());
}

// --- record arrays and dBASE files

void PutLe(QByteArray& b, int offset, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// A dBASE III+ table: header, field descriptors, 0x0D, records (deleted ones marked "*"), 0x1A.
QByteArray Dbf() {
    struct TColumn {
        const char* Name;
        char Type;
        uint8_t Length;
        uint8_t Decimals;
    };
    const TColumn columns[] = {
        {"X", 'N', 10, 3}, {"Y", 'N', 10, 2}, {"CODE", 'N', 4, 0}, {"NAME", 'C', 8, 0}, {"ID", 'N', 8, 0}};
    const char* rows[][5] = {{"1.500", "-2.25", "7", "\x8e\xe1\xec", "100"},
                             {"3.000", "4.00", "-12", "B", "101"},
                             {"", "", "", "", ""}};
    int recordLength = 1;
    for (const TColumn& c : columns)
        recordLength += c.Length;
    QByteArray file(32, '\0');
    file[0] = 3;
    file[1] = 124;
    file[2] = 5;
    file[3] = 17;
    PutLe(file, 4, 3, 4);
    PutLe(file, 8, uint32_t(32 + 32 * 5 + 1), 2);
    PutLe(file, 10, uint32_t(recordLength), 2);
    for (const TColumn& c : columns) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(c.Name)), c.Name);
        d[11] = c.Type;
        d[16] = char(c.Length);
        d[17] = char(c.Decimals);
        file += d;
    }
    file += '\x0D';
    for (int r = 0; r < 3; ++r) {
        file += r == 2 ? '*' : ' ';
        for (int i = 0; i < 5; ++i) {
            const QByteArray v(rows[r][i]);
            const int pad = columns[i].Length - int(v.size());
            file += columns[i].Type == 'N' ? QByteArray(pad, ' ') + v : v + QByteArray(pad, ' ');
        }
    }
    file += '\x1A';
    return file;
}

void ArraySeeds() {
    TArray array(32, nullptr);
    array.SetRecStructure(QStringLiteral("(X,N,10,3),(Y,N,10,2),(CODE,N,4),(NAME,C,8),(ID,N,8)"));
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t row = array.AddEmpty();
        array.SetFieldText(0, row, QString::number(i * 1.5));
        array.SetFieldText(1, row, QString::number(-i * 2.25));
        array.SetFieldText(2, row, QString::number(i + 7));
        array.SetFieldText(3, row, QStringLiteral("Т%1").arg(i));
        array.SetFieldText(4, row, QString::number(100 + i));
    }
    TMemoryStream s;
    array.SaveToStream(s);
    Write("fuzz_array", "stream", Selector(0) + s.Data());
    Write("fuzz_array", "load.dbf", Selector(1) + Dbf());
    Write("fuzz_array", "import.dbf", Selector(2) + Dbf());
    Write("fuzz_array", "field-list", Selector(3) + QByteArray(SectionFieldList));
}

// --- surfaces

TMrkRec Marker(double x, double y, double z) {
    TMrkRec rec;
    rec.X = x;
    rec.Y = y;
    rec.Z = z;
    rec.Code = 3;
    return rec;
}

void SfcfSeeds(const QString& temp) {
    TSurface surface;
    surface.SetShowProgress(false);
    for (int32_t i = 0; i < 9; ++i)
        surface.AddMarker(Marker(i % 3 * 5.0 + (i == 4 ? 0.7 : 0), i / 3 * 5.0, 100 + i));
    surface.Triangulate(0, 5);
    auto line = std::make_unique<TStructedLine>();
    for (int32_t k : {0, 4, 8})
        line->Add(&k);
    surface.AddStructLine(std::move(line));
    const QString path = temp + "/surface.sfc";
    surface.SaveToFile(path);
    Write("fuzz_sfcf", "surface.sfc", Selector(0) + ReadAll(path));

    TSurface grid;
    grid.SetShowProgress(false);
    for (int32_t i = 0; i < 9; ++i)
        grid.AddMarker(Marker(i % 3 * 5.0, i / 3 * 5.0, i));
    grid.Triangulate(0, 5);
    grid.Index().Build(5);
    TMemoryStream index;
    grid.Index().SaveToStream(index);
    Write("fuzz_sfcf", "index", Selector(1) + index.Data());
}

// --- line types, fill types and pattern files

void QfatSeeds(const QString& sourceDir) {
    TLineType lineType;
    TShapeLine* dash = lineType.AddMask()->AddShape<TShapeLine>();
    dash->Length = 10;
    dash->Gap = 5;
    TLineMask* lane = lineType.AddMask();
    lane->Offset = 1;
    lane->AddShape<TShapeLine>()->Gap = 0;
    TMemoryStream s;
    lineType.SaveToStream(s);
    Write("fuzz_qfat", "line-type", Selector(0) + s.Data());

    for (int32_t pattern : {1, 5, 9, 13, 17}) {
        TMemoryStream f;
        BuiltInHatchPattern(pattern)->SaveToStream(f);
        Write("fuzz_qfat", QStringLiteral("fill-%1").arg(pattern), Selector(1) + f.Data());
    }
    Write("fuzz_qfat", "AR-CONC.qfat", Selector(2) + ReadAll(sourceDir + "/data/Support/AR-CONC.qfat"));
}

// --- DWV files

void DwvSeeds() {
    TDrawing drawing;
    FillDrawing(drawing);
    TMemoryStream s;
    drawing.SaveToStream(s);
    Write("fuzz_dwv", "drawing.dwv", s.Data());
}

// --- the constructions library

class TSeedConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return culvertguids::RoundCulvertConstruction; }
};

void CclSeeds(const QString& sourceDir) {
    TCulvertConstructions root;
    root.SetName(QStringLiteral("Root"));
    auto construction = std::make_unique<TSeedConstruction>();
    construction->SetName(QStringLiteral("Round"));
    construction->SetCaption(QStringLiteral("Круглые трубы"));
    auto group = std::make_unique<TCulvertConstructionGroup>(
        QUuid::fromString(u"{11111111-2222-3333-4444-555555555555}"));
    group->SetName(QStringLiteral("Pipes"));
    group->SetRecordStructure(QStringLiteral("(D,N,8,2),(NAME,C,8)"));
    auto table = std::make_unique<TArray>(16, nullptr);
    table->SetRecStructure(QStringLiteral("(D,N,8,2),(NAME,C,8)"));
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t row = table->AddEmpty();
        table->SetFieldText(0, row, QString::number(1 + i * 0.5));
        table->SetFieldText(1, row, QStringLiteral("Д%1").arg(i));
    }
    group->SetTable(std::move(table));
    auto item = group->CreateChildForGUID(culvertguids::Item);
    item->SetName(QStringLiteral("First"));
    item->SetRecordStructure(QStringLiteral("(D,N,8,2)"));
    group->AddChild(std::move(item));
    construction->AddChild(std::move(group));
    root.AddChild(std::move(construction));
    TMemoryIStream s;
    root.SaveToStream(s);
    Write("fuzz_ccl", "library.ccl", s.Data());
    Write("fuzz_ccl", "fixture.ccl", ReadAll(sourceDir + "/tests/culverts_model/fixtures/Library.ccl"));
}

// --- the project file

// Puts the bytes of a GUID in place of the first occurrence of another.
void ReplaceGuid(QByteArray& bytes, const QUuid& from, const QUuid& to) {
    const qsizetype at = bytes.indexOf(GuidToWindowsBytes(from));
    if (at < 0) {
        std::fprintf(stderr, "no GUID to replace\n");
        std::exit(1);
    }
    bytes.replace(at, 16, GuidToWindowsBytes(to));
}

void FillSections(TCulvert& culvert) {
    culvert.AddEgSectionPoint(-14, 99.2, 0);
    culvert.AddEgSectionPoint(0, 98.5, 0);
    culvert.AddEgSectionPoint(14, 99.0, 0);
    culvert.AddFgSectionPoint(-12, 99.5, 0);
    culvert.AddFgSectionPoint(-5, 103.4, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, 103.5, 0);
    culvert.AddFgSectionPoint(5, 103.4, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(12, 99.4, 0);
}

TCulvertConstruction* ConstructionOf(TCulvertProject& project, const QUuid& guid) {
    return dynamic_cast<TCulvertConstruction*>(project.Library().FindChild(guid));
}

QByteArray SavedProject(TCulvertProject& project) {
    TMemoryIStream s;
    project.SaveToStream(s, TCulvertProject::SaveAsVersion);
    return s.Data();
}

TDismantledHeadBlock HeadBlock(const QString& mark, const QString& size, int32_t kind) {
    TDismantledHeadBlock block;
    SetPrecastBlockMark(block.Bytes, mark);
    SetPrecastBlockSizeText(block.Bytes, size);
    SetPrecastBlockKind(block.Bytes, kind);
    block.SetJoint(3.0);
    return block;
}

TDismantledSection SectionRow(const QString& mark, const QString& size, int32_t count) {
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, mark);
    SetPrecastBlockSizeText(row.Bytes, size);
    SetPrecastBlockKind(row.Bytes, 3);
    row.SetCount(count);
    row.SetJoint(3.0);
    return row;
}

// The project file's opening up to the culvert records: the header, version 5, name, comments, the
// four precisions, no rounding, the culvert count.
void WriteProjectOpening(TMemoryIStream& s, int32_t culverts) {
    char header[TCulvertProject::HeaderSize] = {'V', 'T', 'C', 'F', 5};
    WriteIStreamBuffer(s, header, sizeof header);
    WriteIStreamInt32(s, 5);
    WriteIStreamWideString(s, QStringLiteral("Старый проект"));
    WriteIStreamWideString(s, QString());
    for (int32_t precision : {2, 2, 2, 1})
        WriteIStreamInt32(s, precision);
    WriteIStreamByte(s, 0);
    WriteIStreamInt32(s, culverts);
}

// A culvert's record of version 3 without its variant count, made from today's record of Culvert.
void WriteVersion3Culvert(TMemoryIStream& s, TCulvert& culvert) {
    TMemoryIStream current;
    culvert.SaveToStream(current);
    QByteArray record = current.Data();
    // Version 3 in place of 4; the record ends with the selected index and the variant count.
    record[0] = 3;
    record.chop(4);
    WriteIStreamBuffer(s, record.constData(), uint32_t(record.size()));
}

void VtcSeeds(const QString& tempDir) {
    fuzzculverts::Register();
    const QString library = tempDir + QStringLiteral("/CulvertConstructions.ccl");
    {
        QFile file(library);
        const QByteArray bytes = fuzzculverts::LibraryBytes();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::exit(1);
    }
    {
        // Two culverts: a laid-out variant, one without construction, one of the round pipe without
        // foundation.
        TCulvertProject project(library);
        project.SetName(QStringLiteral("Проект"));
        TCulvert* first = project.GetCulverts().AddCulvert();
        first->PutName(QStringLiteral("Труба 1"));
        first->SetStation(MakePicket(3, 12.5));
        FillSections(*first);
        TCulvertVariant* laid =
            ConstructionOf(project, fuzzculverts::OwnGuid)->CreateVariant(first->GetVariants());
        laid->SetHoleHeight(1.5);
        laid->ApportionLength();
        first->GetVariants().AddVariant()->SetName(QStringLiteral("Без конструкции"));
        TCulvert* second = project.GetCulverts().AddCulvert();
        second->PutName(QStringLiteral("Труба 2"));
        FillSections(*second);
        ConstructionOf(project, culvertguids::UnfoundationRoundCulvertConstruction)
            ->CreateVariant(second->GetVariants());
        Write("fuzz_vtc", "project.vtc", SavedProject(project));
    }
    {
        // Obsolete construction GUIDs of a box culvert of series 179_94 and a corrugated pipe.
        TCulvertProject project(library);
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        FillSections(*culvert);
        ConstructionOf(project, culvertguids::BoxCulvertConstruction179_94)
            ->CreateVariant(culvert->GetVariants());
        ConstructionOf(project, culvertguids::GofferedRoundCulvertConstructionGeneral)
            ->CreateVariant(culvert->GetVariants());
        QByteArray bytes = SavedProject(project);
        // An older record of the series has no wall byte: the last byte of its record, before the next
        // variant's GUID.
        const qsizetype next = bytes.indexOf(GuidToWindowsBytes(culvertguids::GofferedRoundCulvertConstructionGeneral));
        if (next <= 0)
            fuzzsupport::Fail("obsolete.vtc: no second variant");
        bytes.remove(next - 1, 1);
        ReplaceGuid(bytes, culvertguids::BoxCulvertConstruction179_94,
                    QUuid::fromString(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}"));
        ReplaceGuid(bytes, culvertguids::GofferedRoundCulvertConstructionGeneral,
                    QUuid::fromString(u"{EB1AC42B-6274-477B-8762-A77C37FF2D70}"));
        Write("fuzz_vtc", "obsolete.vtc", bytes);
    }
    {
        // A culvert record of version 3 with the older variant entries: sub-version 1 of the round pipe
        // without foundation and sub-version 2 laid out.
        TMemoryIStream s;
        WriteProjectOpening(s, 1);
        TCulvertProject project(library);
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        FillSections(*culvert);
        WriteVersion3Culvert(s, *culvert);
        WriteIStreamInt32(s, 2);
        const struct {
            uint8_t Flag;
            int32_t SubVersion;
            int32_t CalcState;
            QUuid Guid;
        } entries[] = {{0, 1, 0, culvertguids::UnfoundationRoundCulvertConstruction},
                       {1, 2, 1, fuzzculverts::OwnGuid}};
        for (const auto& e : entries) {
            WriteIStreamByte(s, e.Flag);
            WriteIStreamInt32(s, e.SubVersion);
            WriteIStreamWideString(s, QStringLiteral("Вариант"));
            WriteIStreamWideString(s, QStringLiteral("старый"));
            WriteIStreamInt32(s, e.CalcState);
            const QByteArray guid = GuidToWindowsBytes(e.Guid);
            WriteIStreamBuffer(s, guid.constData(), 16);
            WriteIStreamInt32(s, 1); // foundation
            for (int i = 0; i < (e.SubVersion == 2 ? 4 : 1); ++i)
                WriteIStreamInt32(s, 2); // pitching
            for (double v : {4.0, 50.0})
                WriteIStreamDouble(s, v);
            WriteIStreamInt32(s, 1);
            for (double v : {0.75, 5.0})
                WriteIStreamDouble(s, v);
            WriteIStreamInt32(s, 0);
            WriteIStreamInt32(s, 1);
            for (double v : {98.5, 10.0})
                WriteIStreamDouble(s, v);
            if (e.CalcState > 0) {
                WriteIStreamInt32(s, 1);
                WriteIStreamDouble(s, 2.0);
                WriteIStreamInt32(s, 7);
                WriteIStreamInt32(s, 0);
            }
        }
        Write("fuzz_vtc", "legacy.vtc", s.Data());
    }
    {
        // Reconstructing variants: a new culvert laid out, and a reconstruction laid out with a
        // dismantled section row at each end, the left wing walls and portal dismantled and the right
        // portal kept.
        TCulvertProject project(library);
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        culvert->PutName(QStringLiteral("Реконструкция"));
        FillSections(*culvert);
        TCulvertConstruction* construction = ConstructionOf(project, fuzzculverts::ReconstructingGuid);
        TCulvertVariant* plain = construction->CreateVariant(culvert->GetVariants());
        plain->SetHoleHeight(1.5);
        plain->ApportionLength();
        auto* rec =
            dynamic_cast<TReconstructingCulvertVariant*>(construction->CreateVariant(culvert->GetVariants()));
        rec->SetHoleHeight(1.5);
        rec->SetIsReconstruction(true);
        rec->SetLeftExistingEnd({-9, 98.9});
        rec->SetRightExistingEnd({9, 98.7});
        const TDismantledSection left = SectionRow(QStringLiteral("ЗК2"), QStringLiteral("ЗК2x200"), 2);
        rec->GetLeftDismantledSections().Add(left.Bytes);
        const TDismantledSection right = SectionRow(QStringLiteral("ЗК1"), QStringLiteral("100"), 1);
        rec->GetRightDismantledSections().Add(right.Bytes);
        rec->SetLeftWingRecord(HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("150x200"), 1));
        rec->SetLeftPortalRecord(HeadBlock(QStringLiteral("ПР1"), QStringLiteral("300x120"), 2));
        rec->SetDismantleLeftPortal(true);
        rec->SetRightWingRecord(HeadBlock(QStringLiteral("КП1"), QStringLiteral("150x200"), 1));
        rec->SetRightPortalRecord(HeadBlock(QStringLiteral("ПР2"), QStringLiteral("250"), 2));
        rec->ApportionLength();
        Write("fuzz_vtc", "reconstruction.vtc", SavedProject(project));
    }
    {
        // A culvert record of version 3 with an older reconstruction entry of each sub-version 1 to 5,
        // on existing ground whose points coded 91 give the ends of sub-versions 1 to 4.
        TMemoryIStream s;
        WriteProjectOpening(s, 1);
        TCulvertProject project(library);
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        FillSections(*culvert);
        culvert->AddEgSectionPoint(-9, 98.9, 91);
        culvert->AddEgSectionPoint(9, 98.7, 91);
        WriteVersion3Culvert(s, *culvert);
        WriteIStreamInt32(s, 5);
        const TDismantledSection row = SectionRow(QStringLiteral("ЗК2"), QStringLiteral("200"), 1);
        const TDismantledHeadBlock blocks[] = {HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("150x200"), 1),
                                               HeadBlock(QStringLiteral("КП1"), QStringLiteral("150x200"), 1),
                                               HeadBlock(QStringLiteral("ПР1"), QStringLiteral("300x120"), 2),
                                               HeadBlock(QStringLiteral("ПР2"), QStringLiteral("250"), 2)};
        for (int32_t subVersion = 1; subVersion <= 5; ++subVersion) {
            const int32_t calcState = subVersion % 2;
            WriteIStreamByte(s, 1);
            WriteIStreamInt32(s, subVersion);
            WriteIStreamWideString(s, QStringLiteral("Реконструкция"));
            WriteIStreamWideString(s, QStringLiteral("старая"));
            WriteIStreamInt32(s, calcState);
            const QByteArray guid = GuidToWindowsBytes(fuzzculverts::ReconstructingGuid);
            WriteIStreamBuffer(s, guid.constData(), 16);
            WriteIStreamInt32(s, 1); // foundation
            for (int i = 0; i < (subVersion >= 4 ? 4 : 1); ++i)
                WriteIStreamInt32(s, 2); // pitching
            for (double v : {4.0, 50.0})
                WriteIStreamDouble(s, v);
            WriteIStreamInt32(s, 1);
            for (double v : {1.5, 5.0})
                WriteIStreamDouble(s, v);
            WriteIStreamInt32(s, 0);
            WriteIStreamInt32(s, 1);
            if (subVersion < 3)
                WriteIStreamDouble(s, 98.8); // channel
            if (subVersion == 1)
                WriteIStreamDouble(s, 10.0); // gradient
            if (calcState > 0) {
                WriteIStreamInt32(s, 2);
                for (const double length : {-2.0, 2.0}) {
                    WriteIStreamDouble(s, length);
                    WriteIStreamInt32(s, 1);
                    WriteIStreamInt32(s, 0);
                }
            }
            if (subVersion >= 5)
                for (double v : {-9.0, 98.9, 9.0, 98.7})
                    WriteIStreamDouble(s, v);
            if (subVersion == 1) {
                // Per end a section count and length, per block a flag and a length, then four unused
                // values.
                WriteIStreamInt32(s, 2);
                WriteIStreamDouble(s, 1.0);
                WriteIStreamInt32(s, 0);
                WriteIStreamDouble(s, 2.0);
                const std::pair<uint8_t, double> compactBlocks[] = {{1, 1.5}, {0, 1.2}, {1, 0.3}, {0, 0.3}};
                for (const auto& [flag, length] : compactBlocks) {
                    WriteIStreamByte(s, flag);
                    WriteIStreamDouble(s, length);
                }
                WriteIStreamByte(s, 0);
                WriteIStreamDouble(s, 0);
                WriteIStreamByte(s, 0);
                WriteIStreamDouble(s, 0);
            } else {
                // The two tables in record-array form, then a flag and a block record per block.
                WriteIStreamInt32(s, TReconstructingCulvertVariant::SectionRecSize);
                WriteIStreamInt32(s, 1);
                WriteIStreamBuffer(s, row.Bytes, sizeof row.Bytes);
                WriteIStreamInt32(s, TReconstructingCulvertVariant::SectionRecSize);
                WriteIStreamInt32(s, 0);
                for (int i = 0; i < 4; ++i) {
                    WriteIStreamByte(s, i % 2 == 0 ? 1 : 0);
                    WriteIStreamBuffer(s, blocks[i].Bytes, sizeof blocks[i].Bytes);
                }
            }
        }
        Write("fuzz_vtc", "legacy-reconstruction.vtc", s.Data());
    }
    {
        // Box variants: a new culvert of two holes 2.5 x 2.0 on a raised inlet in the northern build,
        // laid out, and a reconstruction laid out.
        TCulvertProject project(library);
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        culvert->PutName(QStringLiteral("Прямоугольная"));
        FillSections(*culvert);
        TCulvertConstruction* construction = ConstructionOf(project, culvertguids::BoxCulvertConstruction);
        auto* box =
            dynamic_cast<TCustomBoxCulvertVariant*>(construction->CreateVariant(culvert->GetVariants()));
        box->SetHoleCount(2);
        box->SetHoleWidth(2.5);
        box->SetHoleHeight(2.0);
        box->SetInletHeadType(1);
        box->SetSevereClimate(true);
        box->ApportionLength();
        auto* rec =
            dynamic_cast<TCustomBoxCulvertVariant*>(construction->CreateVariant(culvert->GetVariants()));
        rec->SetHoleWidth(2.0);
        rec->SetIsReconstruction(true);
        rec->SetLeftExistingEnd({-9, 98.9});
        rec->SetRightExistingEnd({9, 98.7});
        rec->SetLeftPortalRecord(HeadBlock(QStringLiteral("ПР1"), QStringLiteral("300x120"), 2));
        rec->ApportionLength();
        Write("fuzz_vtc", "box.vtc", SavedProject(project));
    }
}

} // namespace

// Cross-section text files as the culvert frame writes them (fixed columns, "\r\n" between lines).
void CrossSectionTextSeeds() {
    Write("fuzz_crosssection_text", "export.txt", "  -10.00   101.20  510\r\n    0.00   102.00  514");
    Write("fuzz_crosssection_text", "design.txt",
          " -12.00   100.00    0\r\n  -4.00   106.00  258\r\n   4.00   106.00  259\r\n  12.00   100.00    0");
    // Typed by hand: single spaces, Unix line ends, a word after the last code.
    Write("fuzz_crosssection_text", "design-typed.txt", "-12 100 0\n-4 106 258\n4 106 259\n12 100 0 rest\n");
    // A blank line and an exponent.
    Write("fuzz_crosssection_text", "ground.txt", "-5 100 510\n0 100.5 0\n\n5 1e2 510\n");
}

// Automation calls in the fuzz target's own form (path kind, interface, member, arguments): a culvert
// added, its station put and refused, design points, variants of three statuses, a channel, a GetAll,
// indices outside the sections and a selection; the wizard request for a variant and an unknown one,
// the active project, the project's save and a path of no object.
void AutomationSeeds() {
    Write(
        "fuzz_automation", "model-calls.bin",
        QByteArray::fromHex(
            "0200020b000300011f0307010307001405020731322b33342e350300011f030701030700140502053132206b6d030000"
            "030e030100000000000024c00100000000000059400000000000030000030e0301000000000000000001000000000040"
            "5a400000000000030000030e030100000000000024400100000000000059400000000000040000040b01000100000004"
            "0000040b010002000000040000040b010003000000050000011f0307010507001b05010000000000e058400500010120"
            "01070105030000031101006300000003000003120100010000000300011f030701030700180504050001"));
    Write(
        "fuzz_automation", "application-calls.bin",
        QByteArray::fromHex(
            "0200020b00040000040b0100010000000000000002040500000205612e76746300000000020405010205622e76746300"
            "011e020701000700030101012001020001010001040007082f43756c76657274020c00"));
}

// --- the library source: every group with a table of the installation's source, node.htf, a zero byte
// and rows.csv; and the installation's library with the selector of one drawn real project

void LibrarySourceSeeds(const QString& sourceDir) {
    QDirIterator it(sourceDir + "/data/library", {QStringLiteral("rows.csv")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList groups;
    while (it.hasNext())
        groups << QFileInfo(it.next()).absolutePath();
    groups.sort();
    for (qsizetype i = 0; i < groups.size(); i += 25)
        Write("fuzz_library_source", QStringLiteral("group-%1.bin").arg(i),
              ReadAll(groups[i] + "/node.htf") + QByteArray(1, '\0') + ReadAll(groups[i] + "/rows.csv"));
    Write("fuzz_ccl", "sheet-installation-library.bin",
          QByteArray(1, '\2') + ReadAll(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl")));
}

// --- real projects: for each construction of the installation's library that a culvert family
// registers, a project designed as the wizard makes it (fuzz_vtc/real-<the construction GUID's first
// group>.vtc): one culvert under a road embankment of 3, 6 or 12 m, the channel at the ground on the
// road's axis, the construction's defaults, a variant of one hole and, where the construction allows more,
// a variant of the most holes, each laid out with the layout dialogs answered (FuzzCulverts.h), free of
// errors and of warnings but those RealSeedWarnings.h names for the construction. The same culverts are the seeds of fuzz_variant (the culvert record) and fuzz_sheet (the byte of
// 1:100 / 1:100 and a sheet element, and the culvert record, once with each variant selected). A construction none of
// whose designs lays out without errors gets no real project; one whose design has no errors but does
// not lay itself out is written as unlaid-<the same>.vtc, which still reaches its record reader.

// The road embankment across the watercourse. The ground falls 10 per mille along the pipe (the inlet
// on the left) and lies at 100.00 on the road's axis. The road (category III) has a crown of 12 m
// (carriageway 7 m, shoulders 2.5 m) at Fill above the ground on the axis, its edges 0.15 m lower (the
// carriageway's and the shoulders' cross fall), and slopes of 1:1.5, or 1:2 on embankments above 6 m,
// down to the ground.
constexpr double GroundAtAxis = 100.0;
constexpr double GroundFall = 0.010;
constexpr double HalfCrown = 6.0;
constexpr double EdgeDrop = 0.15;

double GroundAt(double x) {
    return GroundAtAxis - GroundFall * x;
}

double RoundToDecimals(double value, int32_t decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

struct TEmbankment {
    TCadPos LeftToe;
    TCadPos RightToe;
    double RoadHeight = 0;
};

// Puts the embankment's ground and design cross-sections into Culvert.
TEmbankment DesignCrossSection(TCulvert& culvert, double fill) {
    const double crown = GroundAtAxis + fill;
    const double edge = crown - EdgeDrop;
    const double m = fill > 6 ? 2.0 : 1.5;
    // Where the slope lines from the edges, y = edge + (x + 6) / m on the left and
    // y = edge - (x - 6) / m on the right, meet the ground y = 100 - 0.01 x; to the centimetre, on the
    // ground to the millimetre.
    const double left = (GroundAtAxis - edge - HalfCrown / m) / (1 / m + GroundFall);
    const double right = (edge + HalfCrown / m - GroundAtAxis) / (1 / m - GroundFall);
    TEmbankment e;
    e.LeftToe = {RoundToDecimals(left, 2), RoundToDecimals(GroundAt(RoundToDecimals(left, 2)), 3)};
    e.RightToe = {RoundToDecimals(right, 2), RoundToDecimals(GroundAt(RoundToDecimals(right, 2)), 3)};
    e.RoadHeight = crown;
    for (double x : {-80.0, -40.0, 0.0, 40.0, 80.0})
        culvert.AddEgSectionPoint(x, GroundAt(x), 0);
    culvert.AddFgSectionPoint(e.LeftToe.X, e.LeftToe.Y, 0);
    culvert.AddFgSectionPoint(-HalfCrown, edge, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, crown, 0);
    culvert.AddFgSectionPoint(HalfCrown, edge, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(e.RightToe.X, e.RightToe.Y, 0);
    return e;
}

// The main page as the wizard fills it: the gradient and the channel level of the line through the
// embankment's toes (the ground's own line here, so the channel lies at the ground on the axis), the
// fill from the road at the axis down to the channel, the soil's camber coefficient.
void DesignMainPage(TCulvert& culvert, TCulvertVariant& v, const TEmbankment& e) {
    const TCulvertPrecisions& prec = CulvertPrecisions();
    const TCadPos l = e.LeftToe;
    const TCadPos r = e.RightToe;
    const double channel = RoundToDecimals(l.Y - l.X * (r.Y - l.Y) / (r.X - l.X), prec.ElevPrec);
    v.SetGradient(RoundToDecimals((l.Y - r.Y) * 1000 / (l.X - r.X), prec.GradePrec));
    v.PutChannel(channel);
    v.SetFillHeight(RoundToDecimals(e.RoadHeight - channel, prec.ElevPrec));
    v.SetCamberCoef(GroundTypeToCamberCoef(culvert.GroundType()));
}

// The size a designer picks from those offered: the smallest of at least 1.0 m, or with Larger the next
// ones (a longer pipe wants a larger hole); the largest when none is that large.
std::optional<double> PickSize(const std::vector<double>& offered, int32_t larger) {
    if (offered.empty())
        return std::nullopt;
    for (size_t k = 0; k < offered.size(); ++k)
        if (offered[k] >= 1.0 - 1e-9)
            return offered[std::min(k + size_t(std::max(larger, 0)), offered.size() - 1)];
    return offered.back();
}

// A steep-slope variant from the installation's catalogue: foundation 1, a pipe of 1.0 m, chute type 1
// of 1.0 m at 200 per mille and 20 m (the catalogue row allows 30 m), the first wall height the
// construction offers for it, dampener 3 with a raised outlet head.
bool DesignSteepHoles(TCulvert& culvert, TCustomDeclivityCulvertVariant& v) {
    auto* construction = dynamic_cast<TCustomDeclivityCulvertConstruction*>(v.Construction());
    if (!construction)
        return false;
    v.SetBasisType(1);
    v.SetHoleHeight(1.0);
    v.SetChuteType(1);
    v.SetChuteWidth(1.0);
    v.SetChuteGradient(200);
    v.SetChuteLength(20);
    TCulvertDeclivityChuteHeights heights;
    construction->GetChuteHeights(1, heights, 1.0, 1.0, culvert.Expense(), 200);
    if (heights.empty())
        return false;
    v.SetChuteWallHeight(heights.front());
    v.SetDampenerType(3);
    v.SetOutletHeadType(1);
    return true;
}

// The hole page: Count holes of the size picked from those the construction offers for the culvert's
// discharge and the fill (a box: the width, then the height for it, with normal heads at both ends).
bool DesignHoles(TCulvert& culvert, TCulvertVariant& v, int32_t count, int32_t larger) {
    TCulvertConstruction* construction = v.Construction();
    const int32_t passing = culvert.Passing();
    const double q = culvert.Expense();
    const double fill = v.FillHeight();
    if (auto* steep = dynamic_cast<TCustomDeclivityCulvertVariant*>(&v))
        return count == 1 && DesignSteepHoles(culvert, *steep);
    v.SetHoleCount(count);
    if (auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(&v)) {
        auto* boxConstruction = dynamic_cast<TCustomBoxCulvertConstruction*>(construction);
        if (!boxConstruction)
            return false;
        const std::optional<double> width = PickSize(
            boxConstruction->GetHoleWidths(count, passing, q, fill, box->BasisType(), box->RoadKind(), 0), larger);
        if (!width)
            return false;
        const std::optional<double> height = PickSize(
            boxConstruction->GetHoleHeightsForWidth(count, passing, *width, q, fill, box->BasisType()), 0);
        if (!height)
            return false;
        box->SetHoleWidth(*width);
        box->SetHoleHeight(*height);
        box->SetInletHeadType(0);
        box->SetOutletHeadType(0);
        return true;
    }
    const THoleHeights offered =
        construction->GetHoleHeights(count, passing, q, fill, v.BasisType(), v.RoadKind(), false);
    const std::optional<double> size = PickSize(std::vector<double>(offered.begin(), offered.end()), larger);
    if (!size)
        return false;
    v.SetHoleHeight(*size);
    return true;
}

// What became of one design.
enum class TOutcome { Failed, Unlaid, LaidOut };

struct TDesign {
    TOutcome Outcome = TOutcome::Failed;
    QString Why;
};

// Designs Project's one culvert at a station under an embankment of Fill with the discharge Q: a variant
// of one hole and one of the most holes (when more than one), each laid out, with the hole Larger sizes
// above the smallest of 1.0 m. A variant with an error or a warning not named for the construction
// (RealSeedWarnings.h) fails the design.
TDesign DesignProject(TCulvertProject& project, TCulvertConstruction& construction, int32_t index, double fill,
                      double q, int32_t larger) {
    const QString id = construction.GetClassGUID().toString(QUuid::WithoutBraces).left(8);
    project.SetName(QStringLiteral("Проект"));
    TCulvert* culvert = project.GetCulverts().AddCulvert();
    const TPicket station = MakePicket(12 + index, 40.0);
    culvert->SetStation(station);
    culvert->PutName(QStringLiteral("ПК %1+40").arg(12 + index));
    culvert->SetExpense(q);
    culvert->SetPassing(0);
    culvert->SetGroundType(1);
    culvert->SetCohesion(0);
    culvert->SetFrostZone(1.6);
    const TEmbankment embankment = DesignCrossSection(*culvert, fill);
    TDesign design;
    design.Outcome = TOutcome::LaidOut;
    std::vector<int32_t> counts{1};
    if (construction.GetMaxHoleCount() > 1)
        counts.push_back(construction.GetMaxHoleCount());
    for (int32_t count : counts) {
        TCulvertVariant* v = construction.CreateVariant(culvert->GetVariants());
        v->SetName(QStringLiteral("Вариант %1").arg(culvert->GetVariants().GetCount()));
        DesignMainPage(*culvert, *v, embankment);
        if (!DesignHoles(*culvert, *v, count, larger))
            return {TOutcome::Failed, QStringLiteral("no hole of %1 offered").arg(count)};
        try {
            const bool laidOut = v->ApportionLength();
            QStringList errors;
            if (v->CheckErrors(errors) > 0)
                return {TOutcome::Failed, errors.join(QLatin1Char(' '))};
            QStringList warnings;
            v->CheckWarnings(warnings);
            const QStringList unnamed = realseeds::UnnamedWarnings(id, warnings);
            if (!unnamed.isEmpty())
                return {TOutcome::Failed, unnamed.join(QLatin1Char(' '))};
            if (!laidOut)
                design.Outcome = TOutcome::Unlaid;
        } catch (const Exception& e) {
            return {TOutcome::Failed, e.Message()};
        }
    }
    culvert->SetSelectedIndex(0);
    return design;
}

QByteArray SavedCulvert(TCulvert& culvert) {
    TMemoryIStream s;
    culvert.SaveToStream(s, TCulvertProject::SaveAsVersion);
    return s.Data();
}

void RealProjectSeeds() {
    fuzzculverts::Register();
    fuzzculverts::InstallLayoutAnswers();
    const std::shared_ptr<TCulvertConstructions> library =
        fuzzculverts::LoadSharedLibrary(fuzzculverts::InstallationLibraryFile());
    const double fills[] = {3.0, 6.0, 12.0};
    const double discharges[] = {2.0, 1.0, 4.0, 0.5, 10.0};
    int32_t index = 0;
    for (int32_t i = 0; i < library->Count(); ++i) {
        auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i));
        if (!construction || dynamic_cast<fuzzculverts::TFuzzConstruction*>(construction))
            continue;
        const QUuid guid = construction->GetClassGUID();
        const QString id = guid.toString(QUuid::WithoutBraces).left(8);
        // The embankments go round the constructions: 3, 6, 12 m first, the others when the first gives
        // no design.
        std::unique_ptr<TCulvertProject> unlaid;
        bool written = false;
        QStringList why;
        for (int32_t f = 0; f < 3 && !written; ++f) {
            const double fill = fills[(index + f) % 3];
            for (int32_t t = 0; t < int32_t(std::size(discharges)) * 3 && !written; ++t) {
                const double q = discharges[t / 3];
                const int32_t larger = t % 3;
                ResetCulvertPrecisions();
                auto project = std::make_unique<TCulvertProject>(library);
                const TDesign design = DesignProject(*project, *construction, index, fill, q, larger);
                if (design.Outcome == TOutcome::Failed) {
                    why << QStringLiteral("%1 m, %2 m³/s, size +%3: %4").arg(fill).arg(q).arg(larger).arg(design.Why);
                    continue;
                }
                if (design.Outcome == TOutcome::Unlaid) {
                    if (!unlaid)
                        unlaid = std::move(project);
                    continue;
                }
                TCulvert& culvert = *project->GetCulverts().GetCulvert(0);
                Write("fuzz_vtc", QStringLiteral("real-%1.vtc").arg(id), SavedProject(*project));
                Write("fuzz_variant", QStringLiteral("real-%1.bin").arg(id), SavedCulvert(culvert));
                for (int32_t j = 0; j < culvert.GetVariants().GetCount(); ++j) {
                    culvert.SetSelectedIndex(j);
                    // Byte 0: 1:100 horizontally and vertically, and the sheet's elements going round the
                    // seeds.
                    const int32_t element = (index + j) % fuzzculverts::SheetElementCount;
                    Write("fuzz_sheet", QStringLiteral("real-%1-%2.bin").arg(id).arg(j + 1),
                          QByteArray(1, char(1 | 1 << 2 | element << 4)) + SavedCulvert(culvert));
                }
                culvert.SetSelectedIndex(0);
                written = true;
                break;
            }
        }
        if (!written && unlaid) {
            std::fprintf(stderr, "real project of %s not laid out\n", qPrintable(guid.toString()));
            Write("fuzz_vtc", QStringLiteral("unlaid-%1.vtc").arg(id), SavedProject(*unlaid));
        } else if (!written) {
            std::fprintf(stderr, "no real project of %s:\n  %s\n", qPrintable(guid.toString()),
                         qPrintable(why.join(QStringLiteral("\n  "))));
        }
        ++index;
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velta_fuzz_seeds <folder>\n");
        return 2;
    }
    OutFolder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    // Whatever the code under the seeds writes beside itself lands in the temporary folder, never in
    // the folder the generator was started from.
    QDir::setCurrent(temp.path());
    QfcStreamSeeds();
    RegistrySeeds(temp.path());
    IniSeeds(QStringLiteral(VELTA_SOURCE_DIR));
    SmtSeeds();
    ShpSeeds();
    DrawingSeeds();
    SurfaceSeeds();
    ArraySeeds();
    SfcfSeeds(temp.path());
    AutomationSeeds();
    QfatSeeds(QStringLiteral(VELTA_SOURCE_DIR));
    DwvSeeds();
    CclSeeds(QStringLiteral(VELTA_SOURCE_DIR));
    LibrarySourceSeeds(QStringLiteral(VELTA_SOURCE_DIR));
    VtcSeeds(temp.path());
    RealProjectSeeds();
    CrossSectionTextSeeds();
    return 0;
}
