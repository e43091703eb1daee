#pragma once

// The aspects of an azimuthal projection as the projections keep them in their Q_mode.
enum AspectMode { kNorthPolar = 0, kSouthPolar = 1, kEquatorial = 2, kOblique = 3 };
