// A project owning the installation's constructions library as the build compiled it, read with the
// program's registrations and, over them, the test's own classes for the constructions it names (classes
// with knobs a test turns).
#pragma once

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "qfc/QfcObject.h"
#include "qfc/Stream.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class TShippedLibraryProject : public ICulvertsOwner {
public:
    using TOwnClasses = std::vector<std::pair<QUuid, TCulvertConstructionCreator>>;

    explicit TShippedLibraryProject(const TOwnClasses& own) {
        RegisterCulvertFamilies();
        for (const auto& [guid, creator] : own)
            RegisterCulvertConstruction(guid, creator);
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TMemoryIStream stream(file.readAll());
        try {
            Library->LoadFromStream(stream);
        } catch (...) {
            UnregisterCulvertFamilies();
            throw;
        }
        UnregisterCulvertFamilies();
    }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
};
