// Cross-section text files, as the culvert frame imports them into a grid: the bytes are the file,
// read into points, written back, and made into the culvert's design and existing-ground sections as
// saving the frame does.
#include "FuzzSupport.h"

#include "CrossSectionFiles.h"
#include "qfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    try {
        const std::vector<TSectionRec> points =
            crosssection::ReadText(fuzzsupport::Bytes(data, size), QStringLiteral("input.txt"));
        (void)crosssection::WriteText(points);
        TSection empty;
        std::unique_ptr<TSection> design;
        try {
            design = crosssection::BuildDesignSection(points);
            (void)crosssection::RoadHeight(*design, 3);
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
        }
        (void)crosssection::BuildGroundSection(points, design ? *design : empty);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
