// The MULTILEADER reader of TGIS_LayerDXF: the leader lines of its context data, each run to its
// leader's connection point, and the leaders' doglegs.

#include <string>
#include <vector>

#include "formats/vector/cad_multileader.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/dxf/layer_dxf_reading.h"
#include "shapes/shape.h"

// The context data (300 "CONTEXT_DATA{" to 301) holds the leaders (302 "LEADER{" to 303): the
// connection point 10/20/30, the dogleg's direction 11/21/31 and length 40, and the leader lines
// (304 "LEADER_LINE{" to 305) of vertices 10/20/30. After the context data, 291 tells whether the
// doglegs are drawn. The text and block contents are not drawn. An entity without its context
// data is damage, reported.
void TGIS_LayerDXF::readMultileader() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "MULTILEADER");
  std::vector<cad::MultileaderRoot> roots;
  bool inContext = false, inLeader = false, inLine = false, doglegs = true, hasContext = false;
  const auto coordinate = [&](TGIS_Point3D& _p, int _axis) {
    (_axis == 0 ? _p.X : _axis == 1 ? _p.Y : _p.Z) = r.in->Real();
  };
  while (!r.in->Eof() && r.in->Code() != 0) {
    const int code = r.in->Code();
    const std::string& value = r.in->Value();
    if (!inContext) {
      if (code == 300 && value == "CONTEXT_DATA{")
        inContext = hasContext = true;
      else if (code == 291)
        doglegs = r.in->Integer() != 0;
      else
        commonGroup(true, true, false);
    } else if (inLine) {
      std::vector<TGIS_Point3D>& line = roots.back().Lines.back();
      if (code == 305)
        inLine = false;
      else if (code == 10)
        line.push_back({r.in->Real(), 0, 0, 0});
      else if ((code == 20 || code == 30) && !line.empty())
        coordinate(line.back(), code / 10 - 1);
    } else if (inLeader) {
      cad::MultileaderRoot& root = roots.back();
      switch (code) {
        case 303:
          inLeader = false;
          break;
        case 304:
          inLine = true;
          root.Lines.emplace_back();
          break;
        case 10:
        case 20:
        case 30:
          coordinate(root.Connection, code / 10 - 1);
          break;
        case 11:
        case 21:
        case 31:
          coordinate(root.DoglegDirection, code / 10 - 1);
          break;
        case 40:
          root.DoglegLength = r.in->Real();
          break;
        default:
          break;
      }
    } else if (code == 302) {
      inLeader = true;
      roots.emplace_back();
    } else if (code == 301) {
      inContext = false;
    }
    readGroup();
  }
  // Without its context data the entity's leaders cannot be found: a damaged entity, not one
  // that has none.
  if (!hasContext) {
    noteDamage("multileaders have no context data (300 \"CONTEXT_DATA{\"): they are left out");
    discardShape();
    return;
  }
  const std::vector<std::vector<TGIS_Point3D>> parts = cad::MultileaderParts(roots, doglegs);
  if (parts.empty()) {
    discardShape();
    return;
  }
  setObjectTransform({0, 0, 1, 0});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) currShape->AddPart();
    for (const TGIS_Point3D& p : parts[i]) addTransformed(p);
  }
  endShape();
}
