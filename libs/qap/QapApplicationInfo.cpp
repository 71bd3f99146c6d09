/*
 * Turns the program's version constants into the fields that an information object reports.
 * Program packs the four version numbers into two 32-bit words and copies the texts;
 * ReadVersionResource splits the words again, so both must agree on which half holds which number.
 */
#include "qap/QapApplicationInfo.h"

#include "qap/QapConsts.h"

#include "VeltaVersion.h"

// The first number of each pair takes the high half: version 2.5 gives 0x00020005 in
// FileVersionMS.
void TQapVersionResource::SetFileVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
    FileVersionMS = uint32_t(major) << 16 | minor;
    FileVersionLS = uint32_t(release) << 16 | build;
}

TQapVersionResource TQapVersionResource::Program() {
    TQapVersionResource r;
    r.SetFileVersion(VELTA_VERSION_MAJOR, VELTA_VERSION_MINOR, VELTA_VERSION_RELEASE, VELTA_VERSION_BUILD);
    r.Comments = QString::fromUtf8(VELTA_COMMENTS);
    r.CompanyName = QString::fromUtf8(VELTA_COMPANY_NAME);
    r.FileDescription = QString::fromUtf8(VELTA_FILE_DESCRIPTION);
    r.LegalCopyright = QString::fromUtf8(VELTA_COPYRIGHT);
    r.LegalTrademarks = QString::fromUtf8(VELTA_LEGAL_TRADEMARKS);
    r.ProductName = QString::fromUtf8(VELTA_PRODUCT_NAME);
    r.ProductVersion = QString::fromUtf8(VELTA_PRODUCT_VERSION);
    return r;
}

TQapApplicationInfo::TQapApplicationInfo(bool refCounted)
    : TQapApplicationInfo(refCounted, TQapVersionResource::Program()) {}

// Without a resource the fields read from it keep their defaults; the release name is set either
// way.
TQapApplicationInfo::TQapApplicationInfo(bool refCounted, const std::optional<TQapVersionResource>& resource)
    : TQfcObject(refCounted), FIcon(int32_t(1)) {
    if (resource)
        ReadVersionResource(*resource);
    FReleaseName = qapmsg::SReleaseName();
}

void TQapApplicationInfo::ReadVersionResource(const TQapVersionResource& resource) {
    FComments = resource.Comments;
    FCopyright = resource.LegalCopyright;
    FLegalTrademarks = resource.LegalTrademarks;
    FProductVersion = resource.ProductVersion;
    FProductName = resource.ProductName;
    FName = resource.ProductName;
    FCompanyName = resource.CompanyName;
    // The numbers are unsigned 16-bit halves of the two words.
    FMajorVersion = int32_t(resource.FileVersionMS >> 16);
    // The mask drops the major half: 0x00020005 gives 5 here, while the shift above gives 2.
    FMinorVersion = int32_t(resource.FileVersionMS & 0xFFFF);
    FRelease = int32_t(resource.FileVersionLS >> 16);
    FBuild = int32_t(resource.FileVersionLS & 0xFFFF);
}
