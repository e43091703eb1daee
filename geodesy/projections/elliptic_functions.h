#pragma once

// Elliptic integrals in Carlson's symmetric forms, and Jacobi's elliptic functions with the
// incomplete integral of the second kind along them, for one parameter m = k^2.

namespace geodesy {

// Carlson's integrals of the first kind, RF(x, y, z), and of the second, RD(x, y, z), for
// non-negative arguments of which at most one (for RD: x or y) is zero; by the duplication
// theorem, to a rounding.
double CarlsonRF(double _x, double _y, double _z);
double CarlsonRD(double _x, double _y, double _z);

// sn, cn and dn of one argument.
struct JacobiValues {
  double sn = 0, cn = 1, dn = 1;
};

class JacobiElliptic {
 public:
  // The parameter 0 <= m < 1 and its complement 1 - m, given separately so that neither loses
  // digits when one of them is small.
  void Prepare(double _m, double _complement);

  double QuarterPeriod() const { return quarterPeriod; }        // K(m)
  double CompleteSecondKind() const { return completeSecond; }  // E(m)

  // sn, cn and dn of a real argument, by the arithmetic-geometric mean (Gauss's transformation).
  JacobiValues At(double _u) const;
  // Jacobi's epsilon function, the integral of dn^2 from 0 to u (E(am u, m)), from u's sn, cn
  // and dn; u within a half period of 0 (|am u| up to a half turn).
  double Epsilon(const JacobiValues& _j) const;

 private:
  double m = 0, complement = 1;
  double quarterPeriod = 0, completeSecond = 0;
};

}  // namespace geodesy
