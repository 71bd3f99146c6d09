#pragma once
// A slope pitched with monolithic concrete as the plan draws it (TCulvertVariant::DrawPitchingConcreteOnStone)
// and as the works count it.

class TCulvertVariant;

// The zone at Side (the plan's side of the pipe end: false the left end, true the right one), in the
// long-section x (metres from the axis point) and the offset across the axis:
//   the strips beside the head, from the pipe end E to E + Din·Lm, between the head's width Wt/2 and the
//   pitching's edge, Wa/2 at the pipe end and Wb/2 at the strips' inner end, on the other side of the
//   head's overall width Wo/2; they rise the structure's height Hs over Lm;
//   the band between the strips' inner end and the lower edge of the slope at X2, level on the head's top;
//   the slope above the head, from X2 to X1 up the embankment at its gradient Ks, Wb wide along the road
//   (the crossing's sine Sin).
struct TConcreteSlopeZone {
    double Wa = 0, Wb = 0, Lm = 0, Wo = 0, Hs = 0, Wt = 0, E = 0;
    double X1 = 0, X2 = 0, Ks = 0, Sin = 1;
    // +1 or -1 from the pipe end into the embankment.
    double Din = 1;

    // The inner end of the strips.
    double Xf() const { return E + Din * Lm; }
    // The true areas (m²): both strips along their rise, the band, the slope along its gradient.
    double StripsArea() const;
    double BandArea() const;
    double SlopeArea() const;
    double Area() const { return StripsArea() + BandArea() + SlopeArea(); }
};
TConcreteSlopeZone ConcreteSlopeZone(TCulvertVariant& variant, bool side);

// Writes the works of the concrete slope Zone into the block of the inlet slope (Inlet; bytes 152 on) or
// of the outlet slope (bytes 400 on) of a 708-byte pitching works record, as the plan's callout prints its layers: the zone's
// true area, monolithic concrete Concrete thick over it ("толщиной 8 см"), 0.1 m of crushed stone ("на
// щебне 10 см") and the geotextile under the area; the block's other fields zero.
void SetConcreteSlopeWorks(char* record, bool inlet, const TConcreteSlopeZone& zone, double concrete);
