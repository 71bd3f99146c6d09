// Where the round pipe on a steep slope lays its pieces: one list of stations that the long section and the
// plan both draw, so that each piece, the chute's joint at the inlet head and the dampener's start at the
// outlet wall stand at the same station in both views.
#include "culverts/model/CulvertsMessages.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <cmath>

TDeclivityRoundCulvertVariant::TPipeStations TDeclivityRoundCulvertVariant::PipeStations() {
    TPipeStations st;
    const double g = GetGradient();
    const bool mirrored = g > 0;
    st.Mirror = mirrored ? -1 : 1;
    const double i = mirrored ? -g / 1000 : g / 1000;
    st.I = i;
    const double k = std::sqrt(1 + i * i);
    const double j = GetJointGap();
    const bool inclined = FLayoutType == 3;
    const bool byBlocks = FLayoutType == 2;

    // The sections, checked before anything is laid, and the steps they make.
    int64_t steps = 1, pieces = 0;
    for (const TCulvertSegment& s : FSegments) {
        const bool short201 = std::fabs(std::fabs(s.Length) - Section201) < KindTolerance;
        const bool long302 = std::fabs(std::fabs(s.Length) - Section302) < KindTolerance;
        if (!short201 && !long302)
            throw Exception(QStringLiteral("Секций длиной ") + FloatToStr(s.Length) +
                            QStringLiteral(" не существует"));
        if (s.Count < 0 || s.Count > 10000)
            throw Exception(culvertsmsg::BadData());
        steps += byBlocks ? int64_t(s.Count) * (short201 ? 2 : 3) : s.Count;
        pieces += int64_t(s.Count) * (short201 ? 2 : 3);
    }
    const double za = GetInletEndPoint().Y, zb = GetOutletEndPoint().Y;
    st.Step = mirrored ? (za - zb) / double(steps) : (zb - za) / double(steps);

    // The inlet head: the pipe's end at the chute, horizontally from the road axis (its offset runs
    // along the pipe); the floor at the portal wall's level when stepped, at the upper head's level on
    // the incline.
    const double l1 = mirrored ? GetOutletEndOffset() : GetInletEndOffset();
    const double c80 = ChuteValue(80);
    st.UL = -l1 / k;
    st.ZA = inclined ? GetUpperHeadLevel() : GetChannel() + (c80 - l1 + 0.35) * i;
    st.Portal = st.UL + c80;
    st.HeadPieces = st.Portal + 0.36;
    st.HeadLength = InletHeadType() == 0 ? 2.01 : 1.32;

    double u = st.HeadPieces + st.HeadLength + j;
    double z = st.ZA;
    if (inclined) {
        // The upper bend: a level piece to the bend, an inclined piece and a joint down the gradient.
        st.U1 = u;
        u = st.U1 + 1 + (1 + j) / k;
        z = st.ZA + i * (u - st.U1 - 1);
    }
    st.Pieces.reserve(size_t(pieces));
    for (const TCulvertSegment& s : FSegments) {
        const bool short201 = std::fabs(std::fabs(s.Length) - Section201) < KindTolerance;
        const int n = short201 ? 2 : 3;
        for (int32_t c = 0; c < s.Count; ++c) {
            for (int q = 0; q < n; ++q) {
                const double advance = q + 1 < n ? 1.01 : 1.0;
                st.Pieces.push_back({u, z, inclined ? i : 0, advance, q == 0 ? (short201 ? Section201 : Section302) : 0});
                if (inclined) {
                    u += advance / k;
                    z += i * advance / k;
                } else {
                    u += advance;
                    if (byBlocks)
                        z += st.Step;
                }
            }
            if (inclined) {
                u += j / k;
                z += i * j / k;
            } else {
                u += j;
                if (!byBlocks)
                    z += st.Step;
            }
        }
    }
    if (inclined) {
        // The lower bend: an inclined piece to the bend, a level piece and a joint.
        st.U2 = u;
        st.UB = st.U2 + 1 / k;
        st.ZB = z + i / k;
        u = st.UB + 1 + j;
        z = st.ZB;
    }
    st.UO = u;
    st.ZO = z;
    st.EndLength = FOutletHeadType == 0 ? 2.01 : 1.32;
    st.UW = st.UO + st.EndLength + 0.01;
    st.Face = st.UW + 0.35;
    return st;
}

TCadPos TDeclivityRoundCulvertVariant::ChuteJoint() {
    const TPipeStations st = PipeStations();
    return {st.Mirror * st.UL, st.ZA};
}

TCadPos TDeclivityRoundCulvertVariant::DampenerJoint() {
    const TPipeStations st = PipeStations();
    return {st.Mirror * st.Face, st.ZO};
}
