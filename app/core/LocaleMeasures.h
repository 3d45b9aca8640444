// What the user's locale says about measures: the measurement system and the paper size.
#pragma once

namespace slx {

/// 0 not determined, 1 metric, 2 US.
int GetLocaleMeasurementSystem();
/// The toolkit paper id of the locale's paper: wxPAPER_LETTER for letter and legal sizes,
/// else wxPAPER_A4.
int GetLocaleDefaultPaper();

} // namespace slx
