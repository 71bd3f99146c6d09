// The box culvert's own parameter pages in the common registry (CulvertsFamilyDialogs.h): the main page
// (0), the hole page (1), the pitching page (2) and the head-dismantling page (4) of the box construction;
// the section-dismantling page (3) is the common one. Series 2119 has the same pages but for its main
// page, the common reconstruction main page.
#pragma once

#include <cstdint>
#include <memory>

class ICulvertParamsPage;

void InstallBoxCulvertParamsPages();

// The pages every box construction shares: the hole page (1), the pitching page (2) and the
// head-dismantling page (4); null for any other index.
std::unique_ptr<ICulvertParamsPage> NewBoxParamsPage(int32_t index);
