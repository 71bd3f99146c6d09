// The texts of the CAD library's errors, in one place.
#pragma once

#include <QString>
#include <cstdint>

namespace orvicadmsg {
// Base objects
inline QString SmtNotSupported() {
    // Raised by the base SetSmtId whatever value it is given, so a descendant that does not
    // override that setter fails here even when the id is being cleared to 0.
    return QStringLiteral(
        "Попытка использования механизма семантики в объекте, не реализующем его поддержку");
}
// Raised by CheckNotReadOnly, which BeginUpdate runs before it touches the bracket count, so a
// nested bracket is refused as well as an outermost one.
inline QString ReadOnly() {
    return QStringLiteral("Попытка модификации объекта в режиме \"только для чтения\"");
}
// CreateSemantics raises this before it looks for a storage, so a nonzero id is not overwritten
// and the stored object behind it is not orphaned.
inline QString SmtAlreadyExists() {
    return QStringLiteral("Объект уже имеет семантику (SmtId не равен 0)");
}
// Shared by CreateSemantics and DeleteSemantics. An object without an owner gets it by default,
// because the base storage lookup has only the owner to ask.
inline QString SmtStorageMissing() {
    return QStringLiteral("Ссылка на хранилище семантики отсутствует");
}
// DeleteSemantics tests the id before the storage, so an object that lacks both reports this text
// and not SmtStorageMissing.
inline QString SmtMissing() {
    return QStringLiteral("Объект не имеет семантики (SmtId = 0)");
}
// AcceptChild raises this for an owner of whatever kind, including the very container the child is
// being added to, so a new child must be constructed with a null owner.
inline QString ChildHasOwner() {
    return QStringLiteral("Попытка добавления объекта, принадлежащего другому объекту, в контейнер");
}
// One arg call fills both markers in a single pass, so a "%2" inside the file name stays as text;
// chained arg calls would replace it with the reason.
inline QString FontNotLoaded(const QString& fileName, const QString& reason) {
    return QStringLiteral("Шрифт %1 не загружен: %2").arg(fileName, reason);
}
// NaN compares false with every number, so such a key has no place in a sorted order and would
// mislead a binary search.
inline QString NonFiniteKey() {
    return QStringLiteral("Ключ записи сортированного массива должен быть конечным числом");
}
// IndexOf raises this because its search drops half of the range at each comparison; without the
// order it could miss an item that is present.
inline QString UnsortedSearch() {
    return QStringLiteral("Невозможно произвести поиск в неотсортированном массиве");
}
// The container throws this as EAssertionFailed, which sets it apart from the plain Exception with
// "Abstract Error" that the base Assign throws.
inline QString ContainerAssign() {
    return QStringLiteral("TOrvicadContainer.Assign is not supported");
}
// The base Assign, LoadFromStream and SaveToStream share this text, so the message alone does not
// tell which of them a descendant left without an override.
inline QString AbstractError() {
    return QStringLiteral("Abstract Error");
}

// Global helpers
inline QString InverseMatrixZero() {
    return QStringLiteral("InverseMatrix: D = 0");
}
inline QString MatrixOrder() {
    return QStringLiteral("Matrix order out of range");
}
inline QString EmptyValueList() {
    return QStringLiteral("The value list is empty");
}
inline QString CaptionQuestion() {
    return QStringLiteral("Пожалуйста, подтвердите");
}
inline QString CaptionInformation() {
    return QStringLiteral("Информация");
}
inline QString CaptionError() {
    return QStringLiteral("Ошибка");
}
inline QString CaptionWarning() {
    return QStringLiteral("Внимание");
}

// Record arrays
inline QString IndexOutOfRange() {
    // Carries no index, unlike ListIndexError, which puts the offending number into its text.
    return QStringLiteral("Индекс вне диапазона");
}
// Spells out the failing condition, not the required one: with 5 rows a new capacity of 4 fits the
// text, while 5 does not.
inline QString CapacityBelowCount() {
    return QStringLiteral("TArray.SetCapacity: NewCapacity < FRowCount");
}
// The condition named is strictly below zero, so a new count of 0 does not fit this text.
inline QString RowCountNegative() {
    return QStringLiteral("TArray.SetRowCount: NewCount < 0");
}
inline QString SortedAddEmpty() {
    return QStringLiteral("Нельзя добавить запись в сортированный массив");
}
inline QString SortOrderViolation() {
    return QStringLiteral("Попытка нарушения порядка сортировки. Операция отменена");
}
inline QString RecSizeMismatch() {
    return QStringLiteral("Несоответствующий размер записи");
}
inline QString ColumnOutOfRange() {
    return QStringLiteral("Номер столбца вне диапазона");
}
inline QString UnsupportedNumberFormat() {
    return QStringLiteral("Неподдерживаемый формат числа");
}
inline QString SmtEntryMissing() {
    return QStringLiteral("Параметр SmtEntry не проинициализирован");
}
inline QString DataItemMissing() {
    return QStringLiteral("Параметр DataItem не инициализирован");
}
inline QString UnsupportedRecordVersion() {
    return QStringLiteral("Неподдерживаемая версия структуры записи загружаемого массива");
}
inline QString Damaged() {
    return QStringLiteral("Данные повреждены или имеют некорректный формат");
}
// The list is appended as it stands after the literal's trailing space: "X" gives an ending of
// "формата X", and an empty list leaves the space at the end.
inline QString BadFieldList(const QString& list) {
    return QStringLiteral("Некорректная строка формата ") + list;
}
inline QString TooManyFields() {
    return QStringLiteral("TArray.SetRecStructure: TempCount = MaxField");
}
// The limit of 10 is written into the literal and only the name is passed in, so changing the
// limit in a check means changing this text too.
inline QString FieldNameTooLong(const QString& name) {
    return QStringLiteral("В имени поля %1 боле 10 знаков").arg(name);
}
// The quotes around the marker keep an empty or blank letter visible in the message.
inline QString BadFieldType(const QString& letter) {
    return QStringLiteral("Недопустимый тип данных \"%1\"").arg(letter);
}
inline QString StructureSize() {
    return QStringLiteral("Структура записи не соответствует ее размеру");
}

// dBASE III+ readers
inline QString NoStructure() {
    return QStringLiteral("Отсутствует структура файла");
}
// The marker comes first, so the file name opens the sentence: "a.dbf" gives "a.dbf не является
// файлом dBASE III+".
inline QString NotDbase(const QString& fileName) {
    return QStringLiteral("%1 не является файлом dBASE III+").arg(fileName);
}
inline QString BadDbfFieldCount() {
    return QStringLiteral("Недопустимое количество полей в записи");
}
// The trailing space is the only separator before the appended name, here and in DbfHeaderDamaged
// and DbfNoEndMarker; trimming it would run the name into the last word.
inline QString DbfStructureMismatch(const QString& fileName) {
    return QStringLiteral("Неподходящая структуа файла ") + fileName;
}
inline QString DbfHeaderDamaged(const QString& fileName) {
    return QStringLiteral("Поврежден заголовок файла ") + fileName;
}
inline QString UnsupportedDataType() {
    return QStringLiteral("Неподдерживаемый тип данных");
}
inline QString DbfNoEndMarker(const QString& fileName) {
    return QStringLiteral("Нет признака конца файла ") + fileName;
}

// Pens
inline QString PenMatrixStackEmpty() {
    return QStringLiteral("TCadPen.PopMatrix: the matrix stack is empty");
}
inline QString PenVertexFormat() {
    return QStringLiteral("TCadPen.DrawVertices: unsupported vertex format");
}

// SHP fonts
inline QString ShpFontStructure() {
    return QStringLiteral("Структура шайла шрифта повреждена.");
}
inline QString ShpNotAFont() {
    return QStringLiteral("Файл не является Unicode или Ansi шрифтом.");
}
inline QString ShpStructure() {
    return QStringLiteral("Структура Shp файла повреждена.");
}
inline QString ShpFileMissing() {
    return QStringLiteral("Не удалось найти файл для компиляции Shp шрифта.");
}
inline QString FloatDivisionByZero() {
    return QStringLiteral("Floating point division by zero");
}

// Symbology streams (shapes, line masks, line types, area fills)
inline QString ShapeVersion() {
    return QStringLiteral("Неподдерживаемая верия Shape'ов");
}
inline QString LineMaskStream() {
    return QStringLiteral("Не удается считать из потока маску линии.");
}
inline QString LineMaskVersion() {
    return QStringLiteral("Неподдерживаема версия маски линий.");
}
inline QString LineTypeStream() {
    return QStringLiteral("Не удается считать из потока тип линии.");
}
inline QString LineTypeVersion() {
    return QStringLiteral("Неподдерживаема версия типа линий.");
}
inline QString AreaFillType() {
    return QStringLiteral("Не поддерживаемый тип файла площадного заполнения.");
}
inline QString AreaFillVersion() {
    return QStringLiteral("Не поддерживаемая версия файла площадного заполнения.");
}
inline QString PointFillType() {
    return QStringLiteral("Не поддерживаемый тип потока  точечного площадного заполнения.");
}
inline QString PointFillVersion() {
    return QStringLiteral("Не поддерживаемый версия потока  точечного площадного заполнения.");
}
inline QString PointFillItemVersion() {
    return QStringLiteral("Не поддерживаемая версия типа точечного заполнения.");
}
inline QString HatchStrokeType() {
    return QStringLiteral("Не удалось загрузить тип штриховки.");
}
// Opens with the same words as HatchStrokeType; only the part after the comma names the file
// version as the cause, so rewording must keep the two distinguishable.
inline QString HatchStrokeVersion() {
    return QStringLiteral("Не удалось загрузить тип штриховки, неподдерживаемая версия файла.");
}
inline QString HatchColorVersion() {
    return QStringLiteral("Ошибка версионности типа заливки цвета.");
}
inline QString HatchColorType() {
    return QStringLiteral("Не удалось загрузить тип заливки.");
}
inline QString HatchAngleNotFinite() {
    return QStringLiteral("Угол штриховки не является конечным числом.");
}

// Hatching (the builder's checks, the area-fill drawer's refusals)
inline QString HatchPointCount() {
    // "> 2" makes three points the smallest acceptable count, the fewest that can enclose an area.
    return QStringLiteral("Количество точек дожно быть > 2.");
}
// Zero breaks the stated rule just as a negative scale does, since it would shrink a pattern to
// nothing.
inline QString HatchScale() {
    return QStringLiteral("Масштаб штриховки должен быть > 0.");
}
inline QString HatchUnknownPattern() {
    return QStringLiteral("Неизвестный паттерн штриховки.");
}
inline QString HatchFileNotFound() {
    return QStringLiteral("Файл штриховки не найден");
}
inline QString HatchSpacingNotPositive() {
    return QStringLiteral("Шаг штриховки должен быть > 0.");
}
// Zero is excluded along with the negatives: a step of 0 never advances across an area.
inline QString FillStepNotPositive() {
    return QStringLiteral("Шаг размещения символов заполнения должен быть > 0.");
}
// Separate from HatchSpacingNotPositive, because a positive spacing can still be far too small:
// 0.001 across a width of 1000 asks for 1,000,000 lines.
inline QString HatchTooDense() {
    return QStringLiteral("Штриховка слишком частая для заполняемой области.");
}
// The same kind of limit along a length: elements of 0.01 on a line of 10000 would come to
// 1,000,000 pieces.
inline QString LineTypeTooDense() {
    return QStringLiteral("Элементы типа линии слишком малы для длины линии.");
}
inline QString HatchPointNotFinite() {
    return QStringLiteral("Координаты точек штриховки не являются конечными числами.");
}
// Infinity satisfies the "> 0" rule of HatchScale, so a non-finite scale is a case of its own. The
// text covers the angle too and does not say which of the two was wrong.
inline QString HatchScaleNotFinite() {
    return QStringLiteral("Масштаб или угол штриховки не является конечным числом.");
}

// Drawing model
inline QString InvalidDwgName(const QString& name) {
    return QStringLiteral("Некорректное имя %1").arg(name);
}
inline QString DrawingStructureBroken() {
    return QStringLiteral("Нарушена структура чертежа");
}
inline QString NotDrwFile() {
    return QStringLiteral("This is not DRW file");
}
inline QString InvalidDataFileVersion() {
    return QStringLiteral("Invalid data file version");
}
// The reason follows a full stop and so reads as its own sentence: "a.drw" and "Access denied"
// give: Cannot create file "a.drw". Access denied
inline QString CannotCreateFile(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}
// A block that contained itself would have no end when its insertions are expanded.
inline QString BlockInsertsItself() {
    return QStringLiteral("Блок не может быть вставлен сам в себя");
}

// Semantic storage
inline QString SmtEntryUnusable() {
    return QStringLiteral("Нельзя использовать указанный объект SmtEntry");
}
inline QString SmtBadPath() {
    return QStringLiteral("Путь указан некорректно");
}
inline QString SmtBadStorageRef() {
    return QStringLiteral("Элемент семантики имеет некорректную ссылку SmtStorage");
}
inline QString SmtBadNodeId() {
    return QStringLiteral("Элемент семантики имеет некорректный SmtNodeId");
}
inline QString SmtEntryExists() {
    return QStringLiteral("Элемент семантики для указанного SmtNodeId уже существует");
}
inline QString SmtNotImplemented() {
    return QStringLiteral("Данный метод не реализован в текущей версии хранилища семантики");
}
inline QString SmtClassNotFound(const QString& name) {
    return QStringLiteral("Не найден указанный класс %1!").arg(name);
}
// The first argument is the class being refused and the second the one it had to match. Both are
// strings, so swapping them compiles and silently reverses the meaning.
inline QString SmtClassIncompatible(const QString& name, const QString& base) {
    return QStringLiteral("Класс %1 не совместим с %2!").arg(name, base);
}
inline QString SmtNoEntryClass() {
    return QStringLiteral("Не задан класс элемента семантики!");
}
// The line break puts the underlying message on a line of its own; an empty message leaves the
// text ending in that break.
inline QString SmtReadError(const QString& message) {
    return QStringLiteral("Ошибка чтения семантики!\r\n") + message;
}
inline QString UnsupportedVersion() {
    return QStringLiteral("Данные имеют неподдерживаемую версию");
}
inline QString SmtBadObjectId() {
    return QStringLiteral("Некорректный ObjectId");
}

// Semantic services
inline QString ServiceListReadError() {
    return QStringLiteral(
        "Не удалось загрузить список поддерживаемых сервисов TServiceListStorage.ReadStreamError.");
}
inline QString ServiceListVersion() {
    // Ends with the same TServiceListStorage.ReadStreamError tag as ServiceListReadError, so only
    // the opening words separate an unsupported version from a failed load.
    return QStringLiteral(
        "Не поддерживаемая версия списка поддерживаемых сервисов TServiceListStorage.ReadStreamError.");
}
inline QString RegenerateError(const QString& className) {
    // The two adjacent literals become one string at compile time, and the class name is then
    // appended after "Ошибка: ". The breaks inside are "\n\r", in that order, unlike the "\r\n" of
    // SmtReadError.
    return QStringLiteral("Во время выполнения регенерации ситуации произошла ошибка.\n\rПожалуйста сохраните "
                          "проект и перезапустите программу!\n\rОшибка: ") +
           className;
}
inline QString DeleteVerbCaption() {
    return QStringLiteral("Удалить");
}

// Table description files
inline QString FileNotFound(const QString& fileName) {
    return QStringLiteral("Файл не найден \"%1\"").arg(fileName);
}
// The section goes first and the file second, each in its own quotes: "A" and "b.txt" give:
// Некорректная секция "A" в файле "b.txt"
inline QString BadHatSection(const QString& section, const QString& fileName) {
    return QStringLiteral("Некорректная секция \"%1\" в файле \"%2\"").arg(section, fileName);
}

// Surfaces, their index and the contour splitter
inline QString SfcBadHeader() {
    return QStringLiteral("Неверный заголовок файла поверхности");
}
inline QString SfcBadVersion() {
    return QStringLiteral("Неподдерживаемая версия файла поверхности");
}
// Kept apart from SfcBadVersion so that the message shows whether the surface file or its index
// has the unsupported version.
inline QString SfcIndexBadVersion() {
    return QStringLiteral("Неподдерживаемая версия индекса поверхности");
}
inline QString StructLineNoSurface() {
    return QStringLiteral("TStructedLine.GetMarkers: Surface = 0");
}
inline QString StructLineWrapper() {
    return QStringLiteral("TStructedLine.GetMarkers: This is Wrapper");
}
inline QString LinesListEndUpdate() {
    // The unit path and line number are plain text, not taken from __FILE__ or __LINE__, so they
    // stay the same when code moves. The two literals join into one string.
    return QStringLiteral("Количество TLinesList.EndUpdate() больше, чем TLinesList.BeginUpdate()! "
                          "(Assertion failure (Libs\\Orvicad\\CadSurf, line 1658))");
}
inline QString SfcSaveFlags() {
    return QStringLiteral("Assertion failure (Libs\\Orvicad\\CadSurf, line 3272)");
}
// Differs from SfcSaveFlags only in the unit name and the number, which are therefore the sole
// clue to which check failed.
inline QString SfcCellIndex() {
    return QStringLiteral("Assertion failure (Libs\\Orvicad\\SfcIndex, line 507)");
}
// The code is written as a plain decimal with its sign, so -3 makes the text end in ": -3".
inline QString SplitterFailed(int32_t code) {
    return QStringLiteral("QocContourSplitter: Поверхность не построилась: %1").arg(code);
}
// Names the routine where the neighbouring assertion texts give a line number.
inline QString PolygonToSolidsTarget() {
    return QStringLiteral("Assertion failure (Libs\\Orvicad\\LineTypeGlb, PolygonToSolids)");
}
} // namespace orvicadmsg
