// A project owning the installation's constructions library as the build compiled it, read with the
// program's registrations and, over them, the test's own classes for the constructions it names (classes
// with knobs a test turns).
#pragma once

#include "support/CulvertFixtureBuilder.h"

class TShippedLibraryProject : public familytest::TFixtureProject {
public:
    using TOwnClasses = familytest::TOwnClasses;

    explicit TShippedLibraryProject(const TOwnClasses& own) { Library = familytest::LoadShippedLibrary(own); }
};
