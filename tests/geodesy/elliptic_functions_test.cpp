#include "geodesy/projections/elliptic_functions.h"

#include <gtest/gtest.h>

// Expected values from mpmath (elliprf, elliprd, ellipk, ellipe, ellipfun) to 30 digits.

TEST(EllipticFunctions, CarlsonFormsAsMpmath) {
  struct Case {
    double x, y, z, rf, rd;
  };
  const Case cases[] = {
      {1, 2, 3, 0.72694593546890819854, 0.29046028102899064423},
      {0, 0.5, 1, 1.8540746773013719184, 3.0205847775221784955},
      {0.25, 1e-3, 1, 2.0955915376499476023, 3.6008371093454913614},
      {2, 3, 4, 0.58408284167715170669, 0.16510527294261053349},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(geodesy::CarlsonRF(c.x, c.y, c.z), c.rf, 4e-16 * c.rf) << c.x << " " << c.y;
    EXPECT_NEAR(geodesy::CarlsonRD(c.x, c.y, c.z), c.rd, 4e-16 * c.rd) << c.x << " " << c.y;
  }
}

// WGS 84's e^2 and its complement, the two parameters the exact transverse Mercator uses; the
// arguments reach past a quarter period (cn < 0) and next to it (dn next to k).
TEST(EllipticFunctions, JacobiFunctionsAndEpsilonAsMpmath) {
  const double es = 0.0066943799901413164354, complement = 0.99330562000985868356;
  geodesy::JacobiElliptic small, large;
  small.Prepare(es, complement);
  large.Prepare(complement, es);
  // Within a few roundings (E = K - m/3 RD loses one or two to the difference).
  EXPECT_NEAR(small.QuarterPeriod(), 1.5734351491963609683, 1e-15);
  EXPECT_NEAR(small.CompleteSecondKind(), 1.5681641409259040396, 1e-15);
  EXPECT_NEAR(large.QuarterPeriod(), 3.8943909711089309617, 1e-15);
  EXPECT_NEAR(large.CompleteSecondKind(), 1.0113691019453711011, 1e-15);
  struct Case {
    bool large;
    double u, sn, cn, dn, epsilon;
  };
  const Case cases[] = {
      {false, 0.3, 0.29549194169279005686, 0.95534523204683696234, 0.99970769575258604382,
       0.29994083268469967317},
      {false, 1.5, 0.99732285307081336342, 0.073124050371220683113, 0.99666514723257465571,
       1.4952197176799963952},
      {false, 2.5, 0.60247033102892846711, -0.79814127836486026008, 0.99878432984770411083,
       2.4900131493772307227},
      {true, 0.5, 0.46223246067642831134, 0.88675879036918159823, 0.88756490794295921974,
       0.46235933340557795863},
      {true, 3.0, 0.99653680539100001725, 0.083152844215337330587, 0.11645809504003999186,
       1.0035266616216861174},
      {true, 3.9, 0.9999998946922739325, -0.00045892857946012736032, 0.081820469294929906174,
       1.0114066513072885457},
  };
  for (const Case& c : cases) {
    const geodesy::JacobiElliptic& f = c.large ? large : small;
    const geodesy::JacobiValues j = f.At(c.u);
    EXPECT_NEAR(j.sn, c.sn, 1e-15) << c.large << " " << c.u;
    EXPECT_NEAR(j.cn, c.cn, 1e-15) << c.large << " " << c.u;
    EXPECT_NEAR(j.dn, c.dn, 1e-15) << c.large << " " << c.u;
    EXPECT_NEAR(f.Epsilon(j), c.epsilon, 2e-15) << c.large << " " << c.u;
  }
}
