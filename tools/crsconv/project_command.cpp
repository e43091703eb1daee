/*
 * Projects or unprojects lines of two numbers with one projection built from the parsed options.
 * MakeProjection copies a registered prototype, checks the given parameters and then applies them
 * and the datum; RunProjection uses that copy for the whole input. A failure while building ends
 * the run before a line is read, whereas a failing line prints a placeholder and the loop goes on.
 */
#include "tools/crsconv/project_command.h"

#include <charconv>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/exception.h"
#include "geodesy/datum.h"
#include "geodesy/definition_checks.h"
#include "geodesy/projection_list.h"
#include "tools/crsconv/line_io.h"
#include "tools/crsconv/wkt_command.h"

namespace crsconv {
namespace {

// A key counts as a code only when it is an integer from end to end, as "9807" is; anything else
// is looked up as a name.
TGIS_CSProjAbstract* FindPrototype(const std::string& _key) {
  int code = 0;
  const auto [end, ec] = std::from_chars(_key.data(), _key.data() + _key.size(), code);
  if (ec == std::errc() && end == _key.data() + _key.size()) return GisCSProjList()->ByEPSG(code);
  return GisCSProjList()->ByWKT(_key);
}

// A datum code wins when an ellipsoid code is given too. SetDatum takes a datum, so for an
// ellipsoid alone Prepare supplies one.
const TGIS_CSDatum* FindDatum(const Options& _opts) {
  if (_opts.datum != 0) {
    const TGIS_CSDatum* d = GisCSDatumList()->ByEPSG(_opts.datum);
    if (!d) throw std::invalid_argument("unknown datum " + std::to_string(_opts.datum));
    return d;
  }
  if (!GisCSEllipsoidList()->ByEPSG(_opts.ellipsoid))
    throw std::invalid_argument("unknown ellipsoid " + std::to_string(_opts.ellipsoid));
  return GisCSDatumList()->Prepare(0, "", _opts.ellipsoid, 0);
}

std::unique_ptr<TGIS_CSProjAbstract> MakeProjection(const Options& _opts) {
  const TGIS_CSProjAbstract* prototype = FindPrototype(_opts.projection);
  if (!prototype) throw std::invalid_argument("unknown projection: " + _opts.projection);
  // Parameters are set on a copy, which leaves the prototype in the list unchanged.
  std::unique_ptr<TGIS_CSProjAbstract> prj = prototype->CreateCopy();
  TGIS_CSProjParameters given;
  for (const auto& [param, value] : _opts.parameters) {
    if (!prj->ParametersSet().Contains(param))
      throw std::invalid_argument("projection " + prj->WKT() + " takes no parameter number " +
                                  std::to_string(static_cast<int>(param)));
    given.Set(param, value);
  }
  // The engine's one check of a definition, on the values as given (the projection's store
  // reads a scale factor of 0 as 1): what it refuses is a bad input (exit code 1).
  try {
    geodesy::CheckProjectionParameters(prj->ParametersSet(), given);
  } catch (const EGIS_Exception& e) {
    // The separate type lets RunProjection tell a refused definition from an unknown name or code,
    // which exits with 2.
    throw RefusedSystem(e.what());
  }
  for (const auto& [param, value] : _opts.parameters) prj->SetParameter(param, value);
  if (_opts.datum != 0 || _opts.ellipsoid != 0) prj->SetDatum(FindDatum(_opts));
  return prj;
}

}  // namespace

int RunProjection(const Options& _opts, std::istream& _in, std::ostream& _out,
                  std::ostream& _err) {
  std::unique_ptr<TGIS_CSProjAbstract> prj;
  try {
    prj = MakeProjection(_opts);
  } catch (const RefusedSystem& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    _err << "crsconv: " << e.what() << '\n';
    return 2;
  }
  // Inverse output is in degrees, where the tenth decimal is about 0.01 mm on the ground; forward
  // output is in metres.
  const NumberFormat format =
      _opts.format.value_or(NumberFormat{NumberFormat::Style::Fixed, _opts.inverse ? 10 : 2});
  LineWriter writer(_out);
  // The placeholder goes through writer to keep its place among the results; the message bypasses
  // that buffer and may show up before them.
  const auto fail = [&](std::string_view _why, const std::string& _line) {
    writer.Field("* *");
    writer.EndLine();
    _err << "crsconv: " << _why << ": " << _line << '\n';
  };
  int exitCode = 0;
  std::string line;
  while (std::getline(_in, line)) {
    double v[2];
    // An empty line reads as 0 numbers, so it fails too and still gets its output line.
    if (ReadNumbers(line, v, 2) != 2) {
      fail("not a point", line);
      exitCode = 1;
      continue;
    }
    TGIS_Point3D p{v[0], v[1], 0, 0};
    // The projection works in radians: degrees are converted before the forward call, and the
    // inverse result only after the error check below.
    if (_opts.inverse) {
      prj->Unproject3D_Ref(p);
    } else {
      p.X *= kDegToRad;
      p.Y *= kDegToRad;
      prj->Project3D_Ref(p);
    }
    if (const int error = prj->Error(); error != 0) {
      fail("error " + std::to_string(error), line);
      exitCode = 1;
      continue;
    }
    if (_opts.inverse) {
      p.X /= kDegToRad;
      p.Y /= kDegToRad;
    }
    writer.Number(p.X, format);
    writer.Number(p.Y, format);
    writer.EndLine();
  }
  return exitCode;
}

}  // namespace crsconv
