#include "culverts/round/RoundCulvertLayoutChooser.h"

namespace {
IRoundCulvertLayoutChooser* Installed = nullptr;
}

IRoundCulvertLayoutChooser* RoundCulvertLayoutChooser() {
    return Installed;
}

IRoundCulvertLayoutChooser* SetRoundCulvertLayoutChooser(IRoundCulvertLayoutChooser* chooser) {
    IRoundCulvertLayoutChooser* previous = Installed;
    Installed = chooser;
    return previous;
}
