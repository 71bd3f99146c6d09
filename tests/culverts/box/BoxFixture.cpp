#include "BoxFixture.h"

namespace boxtest {

TBoxProject::TBoxProject() {
    auto construction = std::make_unique<TTestBoxConstruction>();
    FConstruction = construction.get();
    construction->SetName(QStringLiteral("Тестовая"));
    Library->AddChild(std::move(construction));
}

QByteArray BoxRow(int32_t size, int32_t holes, double width, double height, double limit,
                  const std::vector<int32_t>& positions) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(width, row.data() + 4);
    qToLittleEndian<double>(height, row.data() + 12);
    qToLittleEndian<double>(limit, row.data() + 20);
    if (positions.empty()) {
        for (int32_t n = 28; n + 8 <= size; n += 8)
            qToLittleEndian<double>(double(n), row.data() + n);
    }
    for (int32_t n : positions)
        qToLittleEndian<double>(double(n), row.data() + n);
    return row;
}

std::vector<int32_t> QuantityPositions(int32_t type) {
    switch (type) {
    case 0:
        return {28, 48, 68, 88, 96, 104, 124, 132, 152, 180};
    case 1:
        return {28, 48, 76, 112, 120, 140, 148, 168, 204};
    case 2:
        return {28, 36, 44, 52, 60, 68, 76, 84, 92, 108};
    default:
        return {28, 36, 44, 52, 60, 68};
    }
}

TCulvertsConstructionLibraryNode* AddGroup(TCulvertsConstructionLibraryNode& parent, const QUuid& guid,
                                           int32_t recSize, const std::vector<QByteArray>& rows) {
    auto group = std::make_unique<TCulvertConstructionGroup>(guid);
    if (recSize > 0) {
        auto table = std::make_unique<TArray>(recSize, nullptr);
        for (const QByteArray& row : rows)
            table->Add(row.constData());
        group->SetTable(std::move(table));
    }
    TCulvertsConstructionLibraryNode* node = group.get();
    parent.AddChild(std::move(group));
    return node;
}

void BoxFixture::Embankment(double fill, bool axisPoint) {
    const double toe = 6 + 1.5 * fill;
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-toe - 15, 99, 0);
    Culvert->AddFgSectionPoint(-toe, 100, 0);
    Culvert->AddFgSectionPoint(-6, 100 + fill, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(0, 100 + fill, 0);
    Culvert->AddFgSectionPoint(6, 100 + fill, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(toe, 100, 0);
    Culvert->AddFgSectionPoint(toe + 15, 99, 0);
    Culvert->ClearEgSection();
    Culvert->AddEgSectionPoint(-40, 100, 0);
    if (axisPoint)
        Culvert->AddEgSectionPoint(0, 100, 0);
    Culvert->AddEgSectionPoint(40, 100, 0);
}

void BoxFixture::SetUp() {
    ResetCulvertPrecisions();
    Culvert->PutName(QStringLiteral("Объект"));
    Culvert->SetExpense(10);
    Culvert->SetFrostZone(1.2);
    Embankment(6);
    V = static_cast<TTestBoxVariant*>(Construction().CreateVariant(Culvert->GetVariants()));
    V->PutName(QStringLiteral("Вариант"));
    V->PutChannel(100);
    V->ForceHole(1, 2.0, 2.0);
    V->ForceHeads(0, 0);
    V->ForceBasisType(0);
    V->ForceFillHeight(5);
    V->ForcePitching(-1, -1, -1, -1);
}

} // namespace boxtest
