// The reports an application in place has made (Excel's workbooks, Word's documents).
#pragma once

#include "platform/office/OfficeErrors.h"
#include "platform/office/OfficeFiles.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace office {

// The reports in the order made, reached by a 1-based index as the automation collections are; a bad
// index raises EOfficeError naming the collection. Reports not saved yet are saved in ReportsFolder under
// BaseName (made unique) and opened when the application is made visible.
template <class TReport> class ReportList {
public:
    ReportList(QString collectionName, QString reportsFolder, QString baseName,
               std::function<std::unique_ptr<TReport>()> make)
        : FCollectionName(std::move(collectionName)), FReportsFolder(std::move(reportsFolder)),
          FBaseName(std::move(baseName)), FMake(std::move(make)) {}

    TReport& Add() {
        FReports.push_back(FMake());
        return *FReports.back();
    }
    int Count() const { return int(FReports.size()); }
    TReport& Item(int index) const {
        if (index < 1 || index > Count())
            throw EOfficeError(messages::BadIndex(FCollectionName, index), hresult::DISP_E_BADINDEX);
        return *FReports[size_t(index - 1)];
    }
    // Saves every report not saved yet and opens it (see SaveAndOpenUnsaved).
    void SaveAndOpenUnsaved() const { office::SaveAndOpenUnsaved(FReports, FReportsFolder, FBaseName); }

private:
    QString FCollectionName;
    QString FReportsFolder;
    QString FBaseName;
    std::function<std::unique_ptr<TReport>()> FMake;
    std::vector<std::unique_ptr<TReport>> FReports;
};

} // namespace office
