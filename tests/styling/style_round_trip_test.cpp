// Saving a style list and loading it again gives back every value of every section. Each case
// sets one property, or all of them at once, to a pattern of values across the sections: a later
// section that goes back to the built-in value where section 0 differs, one that differs where
// section 0 keeps the built-in value, and so on, for lists of one to four sections.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_pixel.h"
#include "styling/params_render.h"
#include "styling/params_section_pixel.h"
#include "styling/params_section_vector.h"
#include "styling/symbol_list.h"

namespace {

// Which value each section gets: 0 the built-in value, 1 and 2 two others.
const std::vector<std::vector<int>> kPatterns = {
    {1}, {1, 0}, {0, 1}, {1, 2}, {1, 1}, {1, 0, 2}, {2, 1, 0}, {0, 0, 1}, {1, 2, 0, 1},
};

// One row of the test tables. The value type is hidden inside set, so a single vector can hold
// colors, strings, fonts and ranges side by side.
template <typename S>
struct Property {
  // Used in failure messages only; nothing looks a property up by it, so it need not equal the key
  // in the file.
  std::string name;
  // The second argument is a number from kPatterns: 0, 1 or 2.
  std::function<void(S&, int)> set;
};

// A property given by its reader and writer and two values other than the built-in one, which
// is read from a new section.
template <typename S, typename T, typename Get, typename Set>
Property<S> Prop(std::string _name, Get _get, Set _set, T _first, T _second) {
  // The closure copies the getter, the setter and both values, because the parameters are gone
  // when it runs. For 0 it reads the value from a section made on the spot, so these rows need not
  // repeat a default. With Line.Width given as 5 and -3, 0 stores the width of a new section, 1
  // stores 5 and 2 stores -3.
  return {std::move(_name), [=](S& _section, int _which) {
            if (_which == 0) {
              S fresh;
              _set(_section, T(_get(fresh)));
            } else {
              // Any number other than 0 and 1 gives the second value, so a further number in
              // kPatterns would need a branch here and in LinkProp.
              _set(_section, _which == 1 ? _first : _second);
            }
          }};
}

// A field-driven value: field name, factor and scalable flag.
struct FieldLink {
  // LinkProp takes a default-made FieldLink as the built-in value, so these defaults must match
  // the link of a new section; EveryPropertyAndPattern compares the two.
  std::string field;
  double factor = 1;
  bool scalable = false;
};

// Needs one function that returns the link by reference, in place of a getter and a setter, and
// writes the three parts together as one property.
template <typename S, typename Link>
Property<S> LinkProp(std::string _name, Link _link) {
  // In pattern 1 2 the field name stays LANES while factor and flag change, so a save that
  // compared only names would lose the factor of the later section.
  const FieldLink first{"LANES", 2.5, false};
  const FieldLink second{"LANES", 1.0 / 3, true};  // the same field, another factor and flag
  return {std::move(_name), [=](S& _section, int _which) {
            const FieldLink value = _which == 0 ? FieldLink{} : _which == 1 ? first : second;
            // A reference, so the setters below change the link inside the section and not a copy.
            TGIS_ParamsField& link = _link(_section);
            link.SetField(value.field);
            link.SetFactor(value.factor);
            link.SetScalable(value.scalable);
          }};
}

// Mixes a lone line feed, a CR LF pair, a backslash and an @ inside the text. The two kinds of
// line break must come back distinct, and the backslash must not be mistaken for the start of an
// escape such as the \^J that the last test expects.
const std::string kTextA = "first\nsecond \\ @x\r\nthird";
// Here the @ is the first character, and a tab follows the line break, where trimming of the
// separate lines would drop it.
const std::string kTextB = "@lead\r\n\ttab";

// Values every section has, whatever its kind.
template <typename S>
std::vector<Property<S>> SectionProperties() {
  using Range = std::pair<double, double>;
  // Zoom and Scale are set as pairs, so one number moves both limits. A flag has a single value
  // besides the built-in one, so Visible lists it twice and pattern 1 2 acts as 1 1 for it.
  // Several doubles need more than 15 digits: 0.1 + 0.2 is 0.30000000000000004 and would come back
  // as 0.3 if rounded. The Legend text nil must survive as text, although a bare nil in a file
  // leaves the value of a string reader unchanged.
  return {
      Prop<S, std::string>(
          "Style", [](S& s) { return s.Style(); },
          [](S& s, const std::string& v) { s.SetStyle(v); }, "night", kTextB),
      Prop<S, bool>(
          "Visible", [](S& s) { return s.Visible(); }, [](S& s, bool v) { s.SetVisible(v); }, false,
          false),
      Prop<S, Range>(
          "Zoom",
          [](S& s) {
            return Range{s.MinZoom(), s.MaxZoom()};
          },
          [](S& s, Range v) {
            s.SetMinZoom(v.first);
            s.SetMaxZoom(v.second);
          },
          Range{10, 5000}, Range{-0.25, 1.0 / 3}),
      Prop<S, Range>(
          "Scale",
          [](S& s) {
            return Range{s.MinScale(), s.MaxScale()};
          },
          [](S& s, Range v) {
            // The second maximum tried here, 1.7e308, lies just below the largest double, about
            // 1.797e308, so a text rounded up to 2e308 could not be read back.
            s.SetMinScale(v.first);
            s.SetMaxScale(v.second);
          },
          Range{1e-4, 1.0 / 3}, Range{-1, 1.7e308}),
      Prop<S, std::string>(
          "Legend", [](S& s) { return s.Legend(); },
          [](S& s, const std::string& v) { s.SetLegend(v); }, kTextA, "nil"),
      Prop<S, double>(
          "ScaleZ", [](S& s) { return s.ScaleZ(); }, [](S& s, double v) { s.SetScaleZ(v); },
          -1234.5678901234567, 1.0 / 3),
      Prop<S, double>(
          "FalseZ", [](S& s) { return s.FalseZ(); }, [](S& s, double v) { s.SetFalseZ(v); },
          0.1 + 0.2, -1),
      LinkProp<S>("FalseZEx", [](S& s) -> TGIS_ParamsField& { return s.FalseZEx(); }),
  };
}

using Vector = TGIS_ParamsSectionVector;

// Extends the common rows with those of a vector section, reaching into its line, area, marker,
// label, chart and render objects. A property without a row keeps its built-in value in these
// lists, so a save that dropped it would go unnoticed.
std::vector<Property<Vector>> VectorProperties() {
  std::vector<Property<Vector>> list = SectionProperties<Vector>();
  // Marker.Size casts 0xF0000001 to int32_t, which gives -268435455: the high bits and the sign
  // must both survive. The label positions 0x201 and 0x1FE set bits 0 and 9 and bits 1 to 8, so
  // between them the ten lowest bits are tried both on and off. The two marker symbols come from
  // the shared symbol list, so this function has to run at a time when symbols can be prepared.
  const std::vector<Property<Vector>> more = {
      Prop<Vector, std::string>(
          "Query", [](Vector& s) { return s.Query(); },
          [](Vector& s, const std::string& v) { s.SetQuery(v); }, "POP > 10", "NAME = 'a\\b'"),
      Prop<Vector, double>(
          "ScaleM", [](Vector& s) { return s.ScaleM(); },
          [](Vector& s, double v) { s.SetScaleM(v); }, 2.0 / 3, 1e-300),
      Prop<Vector, double>(
          "FalseM", [](Vector& s) { return s.FalseM(); },
          [](Vector& s, double v) { s.SetFalseM(v); }, 123456789.123456789, -7),
      Prop<Vector, TGIS_3DGroundType>(
          "Ground", [](Vector& s) { return s.Ground(); },
          [](Vector& s, TGIS_3DGroundType v) { s.SetGround(v); }, gis3DGroundTypeAboveZero,
          gis3DGroundTypeAboveDem),
      Prop<Vector, TGIS_3DBasementType>(
          "Basement", [](Vector& s) { return s.Basement(); },
          [](Vector& s, TGIS_3DBasementType v) { s.SetBasement(v); }, gis3DBasementTypeLowest,
          gis3DBasementTypeLowest),
      LinkProp<Vector>("FalseMEx", [](Vector& s) -> TGIS_ParamsField& { return s.FalseMEx(); }),

      Prop<Vector, int32_t>(
          "Line.Width", [](Vector& s) { return s.Line().Width(); },
          [](Vector& s, int32_t v) { s.Line().SetWidth(v); }, 5, -3),
      Prop<Vector, uint32_t>(
          "Line.Color", [](Vector& s) { return s.Line().Color(); },
          [](Vector& s, uint32_t v) { s.Line().SetColor(v); }, 0x123456u, 0xFF00000Du),
      Prop<Vector, TPenStyle>(
          "Line.Style", [](Vector& s) { return s.Line().Style(); },
          [](Vector& s, TPenStyle v) { s.Line().SetStyle(v); }, psDash, psClear),
      Prop<Vector, double>(
          "Line.SymbolRotate", [](Vector& s) { return s.Line().SymbolRotate(); },
          [](Vector& s, double v) { s.Line().SetSymbolRotate(v); }, 1.0 / 7, -3.141592653589793),
      Prop<Vector, int32_t>(
          "Line.SymbolGap", [](Vector& s) { return s.Line().SymbolGap(); },
          [](Vector& s, int32_t v) { s.Line().SetSymbolGap(v); }, 30, -1),
      Prop<Vector, std::string>(
          "Line.SmartSizeField", [](Vector& s) { return s.Line().SmartSizeField(); },
          [](Vector& s, const std::string& v) { s.Line().SetSmartSizeField(v); }, "SIZE", kTextB),
      Prop<Vector, bool>(
          "Line.ShowLegend", [](Vector& s) { return s.Line().ShowLegend(); },
          [](Vector& s, bool v) { s.Line().SetShowLegend(v); }, true, true),
      Prop<Vector, uint32_t>(
          "Line.OutlineBackcolor", [](Vector& s) { return s.Line().OutlineBackcolor(); },
          [](Vector& s, uint32_t v) { s.Line().SetOutlineBackcolor(v); }, 0xFFFFFFu, 0x0000FFu),
      Prop<Vector, std::string>(
          "Line.OutlineStyleEx", [](Vector& s) { return s.Line().OutlineStyleEx(); },
          [](Vector& s, const std::string& v) { s.Line().SetOutlineStyleEx(v); }, "2 1 2", kTextA),
      LinkProp<Vector>("Line.WidthEx",
                       [](Vector& s) -> TGIS_ParamsField& { return s.Line().WidthEx(); }),
      LinkProp<Vector>("Line.OutlineColorEx",
                       [](Vector& s) -> TGIS_ParamsField& { return s.Line().OutlineColorEx(); }),

      Prop<Vector, uint32_t>(
          "Area.Color", [](Vector& s) { return s.Area().Color(); },
          [](Vector& s, uint32_t v) { s.Area().SetColor(v); }, 0x00FF00u, 0x010101u),
      Prop<Vector, TBrushStyle>(
          "Area.Pattern", [](Vector& s) { return s.Area().Pattern(); },
          [](Vector& s, TBrushStyle v) { s.Area().SetPattern(v); }, bsCross, bsClear),
      Prop<Vector, int32_t>(
          "Area.OutlineWidth", [](Vector& s) { return s.Area().OutlineWidth(); },
          [](Vector& s, int32_t v) { s.Area().SetOutlineWidth(v); }, 0, 45),
      Prop<Vector, double>(
          "Area.OutlineSymbolRotate", [](Vector& s) { return s.Area().OutlineSymbolRotate(); },
          [](Vector& s, double v) { s.Area().SetOutlineSymbolRotate(v); }, 0.3, 1e-7 / 3),
      Prop<Vector, uint32_t>(
          "Area.OutlineBackcolor", [](Vector& s) { return s.Area().OutlineBackcolor(); },
          [](Vector& s, uint32_t v) { s.Area().SetOutlineBackcolor(v); }, 0x00FF00u, 0x010101u),
      Prop<Vector, std::string>(
          "Area.OutlineStyleEx", [](Vector& s) { return s.Area().OutlineStyleEx(); },
          [](Vector& s, const std::string& v) { s.Area().SetOutlineStyleEx(v); }, "x", ""),
      Prop<Vector, uint32_t>(
          "Marker.OutlineBackcolor", [](Vector& s) { return s.Marker().OutlineBackcolor(); },
          [](Vector& s, uint32_t v) { s.Marker().SetOutlineBackcolor(v); }, 0x123456u, 0x808080u),
      Prop<Vector, uint32_t>(
          "Label.OutlineBackcolor", [](Vector& s) { return s.Labels().OutlineBackcolor(); },
          [](Vector& s, uint32_t v) { s.Labels().SetOutlineBackcolor(v); }, 0x654321u, 0xFFFFFFu),
      Prop<Vector, int32_t>(
          "Area.SymbolSize", [](Vector& s) { return s.Area().SymbolSize(); },
          [](Vector& s, int32_t v) { s.Area().SetSymbolSize(v); }, 1000000120, -8),

      Prop<Vector, TGIS_MarkerStyle>(
          "Marker.Style", [](Vector& s) { return s.Marker().Style(); },
          [](Vector& s, TGIS_MarkerStyle v) { s.Marker().SetStyle(v); }, gisMarkerStyleTriangleUp,
          gisMarkerStyleBox),
      Prop<Vector, int32_t>(
          "Marker.Size", [](Vector& s) { return s.Marker().Size(); },
          [](Vector& s, int32_t v) { s.Marker().SetSize(v); }, static_cast<int32_t>(0xF0000001u),
          1),
      LinkProp<Vector>("Marker.SizeEx",
                       [](Vector& s) -> TGIS_ParamsField& { return s.Marker().SizeEx(); }),
      Prop<Vector, std::shared_ptr<TGIS_SymbolAbstract>>(
          "Marker.Symbol", [](Vector& s) { return s.Marker().Symbol(); },
          [](Vector& s, const std::shared_ptr<TGIS_SymbolAbstract>& v) { s.Marker().SetSymbol(v); },
          GisSymbolList().Prepare("Wingdings:74"), GisSymbolList().Prepare("<[5W3W]>")),

      Prop<Vector, std::string>(
          "Label.Value", [](Vector& s) { return s.Labels().Value(); },
          [](Vector& s, const std::string& v) { s.Labels().SetValue(v); }, "<b>{NAME}</b>", kTextA),
      Prop<Vector, std::string>(
          "Label.Field", [](Vector& s) { return s.Labels().Field(); },
          [](Vector& s, const std::string& v) { s.Labels().SetField(v); }, "NAME", "@"),
      Prop<Vector, TFont>(
          "Label.Font", [](Vector& s) { return s.Labels().Font(); },
          [](Vector& s, const TFont& v) { s.Labels().SetFont(v); },
          TFont{"Courier New", 12, 96, 1, 0x0000FF, fpDefault, fsBold | fsItalic, 0},
          TFont{"", 7, 96, 1, 0x010101, fpDefault, 0, 0}),
      Prop<Vector, TGIS_LabelPositions>(
          "Label.Position", [](Vector& s) { return s.Labels().Position(); },
          [](Vector& s, TGIS_LabelPositions v) { s.Labels().SetPosition(v); },
          TGIS_LabelPositions::FromBits(0x201), TGIS_LabelPositions::FromBits(0x1FE)),
      Prop<Vector, TGIS_LabelAlignment>(
          "Label.Alignment", [](Vector& s) { return s.Labels().Alignment(); },
          [](Vector& s, TGIS_LabelAlignment v) { s.Labels().SetAlignment(v); },
          gisLabelAlignmentFollow, gisLabelAlignmentSingle),
      Prop<Vector, double>(
          "Label.Rotate", [](Vector& s) { return s.Labels().Rotate(); },
          [](Vector& s, double v) { s.Labels().SetRotate(v); }, 0.7853981633974483, -2.5),
      Prop<Vector, bool>(
          "Label.Visible", [](Vector& s) { return s.Labels().Visible(); },
          [](Vector& s, bool v) { s.Labels().SetVisible(v); }, false, false),
      Prop<Vector, int32_t>(
          "Label.Height", [](Vector& s) { return s.Labels().Height(); },
          [](Vector& s, int32_t v) { s.Labels().SetHeight(v); }, 600, -20),
      Prop<Vector, int32_t>(
          "Label.Width", [](Vector& s) { return s.Labels().Width(); },
          [](Vector& s, int32_t v) { s.Labels().SetWidth(v); }, 3000, 0),
      Prop<Vector, bool>(
          "Label.Allocator", [](Vector& s) { return s.Labels().Allocator(); },
          [](Vector& s, bool v) { s.Labels().SetAllocator(v); }, false, false),
      Prop<Vector, bool>(
          "Label.Duplicates", [](Vector& s) { return s.Labels().Duplicates(); },
          [](Vector& s, bool v) { s.Labels().SetDuplicates(v); }, true, true),
      LinkProp<Vector>("Label.RotateEx",
                       [](Vector& s) -> TGIS_ParamsField& { return s.Labels().RotateEx(); }),
      LinkProp<Vector>("Label.PositionEx",
                       [](Vector& s) -> TGIS_ParamsField& { return s.Labels().PositionEx(); }),

      Prop<Vector, TGIS_ChartStyle>(
          "Chart.Style", [](Vector& s) { return s.Chart().Style(); },
          [](Vector& s, TGIS_ChartStyle v) { s.Chart().SetStyle(v); }, gisChartStyleBar,
          gisChartStyleBar),
      Prop<Vector, std::string>(
          "Chart.Values", [](Vector& s) { return s.Chart().Values(); },
          [](Vector& s, const std::string& v) { s.Chart().SetValues(v); }, "0:100:A:B", "1:2"),
      Prop<Vector, std::string>(
          "Chart.Legend", [](Vector& s) { return s.Chart().Legend(); },
          [](Vector& s, const std::string& v) { s.Chart().SetLegend(v); }, "a:b", kTextA),
      Prop<Vector, int32_t>(
          "Chart.Size", [](Vector& s) { return s.Chart().Size(); },
          [](Vector& s, int32_t v) { s.Chart().SetSize(v); }, 400, -15),

      Prop<Vector, std::string>(
          "Render.Expression", [](Vector& s) { return s.Render().Expression(); },
          [](Vector& s, const std::string& v) { s.Render().SetExpression(v); }, "POP / 1000",
          "AREA"),
      Prop<Vector, std::string>(
          "Render.Chart", [](Vector& s) { return s.Render().Chart(); },
          [](Vector& s, const std::string& v) { s.Render().SetChart(v); }, "0:100:POP", "1:2::X"),
      Prop<Vector, double>(
          "Render.MinVal", [](Vector& s) { return s.Render().MinVal(); },
          [](Vector& s, double v) { s.Render().SetMinVal(v); }, 0.1, -1e-9 / 7),
      Prop<Vector, int32_t>(
          "Render.Zones", [](Vector& s) { return s.Render().Zones(); },
          [](Vector& s, int32_t v) { s.Render().SetZones(v); }, 7, 1),
      Prop<Vector, double>(
          "Render.MaxValEx", [](Vector& s) { return s.Render().MaxValEx(); },
          [](Vector& s, double v) { s.Render().SetMaxValEx(v); }, 1e10 / 3, 0),
      Prop<Vector, int32_t>(
          "Render.EndSizeEx", [](Vector& s) { return s.Render().EndSizeEx(); },
          [](Vector& s, int32_t v) { s.Render().SetEndSizeEx(v); }, 90, -4),
      Prop<Vector, uint32_t>(
          "Render.ColorDefault", [](Vector& s) { return s.Render().ColorDefault(); },
          [](Vector& s, uint32_t v) { s.Render().SetColorDefault(v); }, 0x00FFFFu, 0x808000u),
      Prop<Vector, int32_t>(
          "Render.Round", [](Vector& s) { return s.Render().Round(); },
          [](Vector& s, int32_t v) { s.Render().SetRound(v); }, 2, -1),
      Prop<Vector, uint32_t>(
          "Render.StartColor", [](Vector& s) { return s.Render().StartColor(); },
          [](Vector& s, uint32_t v) { s.Render().SetStartColor(v); }, 0xFF0000u, 0x808080u),
  };
  // The common rows stay in front, so a run with all properties at once sets them first.
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

using Pixel = TGIS_ParamsSectionPixel;

// Not all bands, adjustments and zone lists have a row. Differences compares the others too, so a
// value that lands under the wrong key still shows up.
std::vector<Property<Pixel>> PixelProperties() {
  using Zones = std::vector<std::string>;
  std::vector<Property<Pixel>> list = SectionProperties<Pixel>();
  // The zone lists test how entries are kept apart: "a", an empty entry and "c" must stay three,
  // an empty first entry must not vanish, and the line break inside the second altitude entry must
  // not split it in two. A list holding just the text nil must come back as that one entry. The
  // second GridNoValue is minus the largest 32-bit float, written as a double with 17 digits.
  const std::vector<Property<Pixel>> more = {
      Prop<Pixel, std::string>(
          "Pixel.HistogramPath", [](Pixel& s) { return s.Pixel().HistogramPath(); },
          [](Pixel& s, const std::string& v) { s.Pixel().SetHistogramPath(v); }, "hist.dat",
          "C:\\data\\h\nx"),
      Prop<Pixel, double>(
          "Pixel.GridNoValue", [](Pixel& s) { return s.Pixel().GridNoValue(); },
          [](Pixel& s, double v) { s.Pixel().SetGridNoValue(v); }, -9999.25,
          -3.4028234663852886e38),
      Prop<Pixel, int32_t>(
          "Pixel.Contrast", [](Pixel& s) { return s.Pixel().Contrast(); },
          [](Pixel& s, int32_t v) { s.Pixel().SetContrast(v); }, 40, -100),
      Prop<Pixel, int32_t>(
          "Pixel.RedBand", [](Pixel& s) { return s.Pixel().RedBand(); },
          [](Pixel& s, int32_t v) { s.Pixel().SetRedBand(v); }, 3, -1),
      Prop<Pixel, int32_t>(
          "Pixel.Page", [](Pixel& s) { return s.Pixel().Page(); },
          [](Pixel& s, int32_t v) { s.Pixel().SetPage(v); }, 2, 9),
      Prop<Pixel, bool>(
          "Pixel.GridShadow", [](Pixel& s) { return s.Pixel().GridShadow(); },
          [](Pixel& s, bool v) { s.Pixel().SetGridShadow(v); }, false, false),
      Prop<Pixel, bool>(
          "Pixel.Histogram", [](Pixel& s) { return s.Pixel().Histogram(); },
          [](Pixel& s, bool v) { s.Pixel().SetHistogram(v); }, true, true),
      Prop<Pixel, Zones>(
          "Pixel.TransparentZones", [](Pixel& s) { return s.Pixel().TransparentZones().Strings(); },
          [](Pixel& s, const Zones& v) { s.Pixel().TransparentZones().Assign(v); },
          Zones{"a", "", "c"}, Zones{"", "0,0,0"}),
      Prop<Pixel, Zones>(
          "Pixel.AltitudeMapZones", [](Pixel& s) { return s.Pixel().AltitudeMapZones().Strings(); },
          [](Pixel& s, const Zones& v) { s.Pixel().AltitudeMapZones().Assign(v); },
          Zones{"0,100,$FF0000", "100,200,$00FF00\nx"}, Zones{"nil"}),
  };
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

// The names of the parts in which two sections differ; empty when they hold the same values.
std::string Differences(Vector& _a, Vector& _b) {
  std::string out;
  // Appends a name and a space for a failed check: sections that differ in Query and Line give
  // "Query Line ". Callers compare the result with an empty string, so a failure prints the names
  // of the parts.
  const auto check = [&](bool _same, const char* _name) {
    if (!_same) out += std::string(_name) + " ";
  };
  // The rows of SectionProperties, such as Zoom and FalseZEx, are compared by this call alone,
  // here and in the pixel overload.
  check(_a.SameSectionValues(_b), "section");
  check(_a.Query() == _b.Query(), "Query");
  // Doubles are compared exactly, without a tolerance: 2.0 / 3 has to come back to the last bit.
  // IsDifferent takes a pointer and answers the opposite question to the other checks, hence the
  // negation.
  check(_a.ScaleM() == _b.ScaleM() && _a.FalseM() == _b.FalseM() && _a.Ground() == _b.Ground() &&
            _a.Basement() == _b.Basement() && !_a.FalseMEx().IsDifferent(&_b.FalseMEx()),
        "vector section");
  // From here on the parts compare themselves. A value added to one of these classes is noticed
  // only if its SameValues covers it, or if it changes the text of the second save in RoundTrip.
  check(_a.Render().SameValues(_b.Render()), "Render");
  check(_a.Line().SameValues(_b.Line()), "Line");
  check(_a.Area().SameValues(_b.Area()), "Area");
  check(_a.Marker().SameValues(_b.Marker()), "Marker");
  check(_a.Labels().SameValues(_b.Labels()), "Label");
  check(_a.Chart().SameValues(_b.Chart()), "Chart");
  return out;
}

// Unlike the vector overload, this one goes through the getters of the pixel object one by one, so
// a new pixel property needs a line here as well as a row in PixelProperties.
std::string Differences(Pixel& _a, Pixel& _b) {
  std::string out;
  const auto check = [&](bool _same, const char* _name) {
    if (!_same) out += std::string(_name) + " ";
  };
  check(_a.SameSectionValues(_b), "section");
  TGIS_ParamsPixel& a = _a.Pixel();
  TGIS_ParamsPixel& b = _b.Pixel();
  // PixelProperties sets only Page and RedBand of these. The other bands must stay at their
  // built-in values, which catches a red band number loaded into a neighbor.
  check(a.Page() == b.Page() && a.RedBand() == b.RedBand() && a.GreenBand() == b.GreenBand() &&
            a.BlueBand() == b.BlueBand() && a.AlphaBand() == b.AlphaBand() &&
            a.GridBand() == b.GridBand(),
        "pages and bands");
  check(a.GridNoValue() == b.GridNoValue() && a.GridShadow() == b.GridShadow(), "grid");
  // Contrast is the one value here that has a row; the other four must come through untouched.
  check(a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() &&
            a.Brightness() == b.Brightness() && a.Contrast() == b.Contrast(),
        "adjustments");
  check(a.Inversion() == b.Inversion() && a.GrayScale() == b.GrayScale() &&
            a.Histogram() == b.Histogram() && a.HistogramPath() == b.HistogramPath(),
        "switches");
  // Comparing the string vectors takes in order, number and empty entries, so "a", "", "c" is not
  // equal to "a", "c". Five of these seven lists have no row and must match without having been
  // set.
  check(a.TransparentZones().Strings() == b.TransparentZones().Strings() &&
            a.GrayMapZones().Strings() == b.GrayMapZones().Strings() &&
            a.RedMapZones().Strings() == b.RedMapZones().Strings() &&
            a.GreenMapZones().Strings() == b.GreenMapZones().Strings() &&
            a.BlueMapZones().Strings() == b.BlueMapZones().Strings() &&
            a.FullRGBMapZones().Strings() == b.FullRGBMapZones().Strings() &&
            a.AltitudeMapZones().Strings() == b.AltitudeMapZones().Strings(),
        "zones");
  return out;
}

// A section list together with the current-section pointer it works with, for one kind of section.
// The constructor leaves it with section 0 in place, ready for setters or for loading.
template <typename S>
struct Layer {
  // Declared before list so that it is already null when list receives its address, and so that it
  // is still there while list is destroyed.
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list{&current};
  // The section handed over fixes the kind of the list, and ownership passes to the list.
  Layer() { list.SetUp(std::make_unique<S>()); }
  // The cast is unchecked. It holds because the list was set up with an S and its further sections
  // are of the same kind. The index must be below Count().
  S& Section(int32_t _index) { return static_cast<S&>(list.getItem(_index)); }
};

// The last line gets a line break too, so a search for a whole line between two breaks also finds
// the final one. An empty vector gives an empty text.
std::string Joined(const std::vector<std::string>& _lines) {
  std::string text;
  for (const auto& line : _lines) text += line + "\n";
  return text;
}

// Builds a list whose sections take the pattern's values of the properties, saves it, loads it
// into a new list and compares every section; then the loaded list must save the same text.
template <typename S>
void RoundTrip(const std::vector<const Property<S>*>& _properties, const std::vector<int>& _pattern,
               const std::string& _case) {
  Layer<S> saved;
  for (size_t i = 0; i < _pattern.size(); ++i) {
    // Section 0 exists from the start, so a pattern of n numbers needs n - 1 calls of Add. By this
    // time section 0 already holds its own pattern value, and the copy starts with it.
    if (i > 0) saved.list.Add();  // a copy of section 0
    // The value 0 has to be set like the others and not skipped. With pattern 1 0 and Line.Width,
    // section 0 gets 5, section 1 is copied with 5 and is then put back to the built-in width;
    // that step back is what the saved text must express.
    for (const Property<S>* property : _properties)
      property->set(saved.Section(static_cast<int32_t>(i)), _pattern[i]);
  }
  std::vector<std::string> text;
  saved.list.SaveToStrings(text);

  // A separate new list, so nothing can match merely because it was left over from the list that
  // was saved.
  Layer<S> loaded;
  loaded.list.LoadFromStrings(text);
  // Stops this case on a mismatch, because the loop below would ask the loaded list for sections
  // it does not have. The assertion returns from RoundTrip only, so the caller goes on with its
  // next pattern or property.
  ASSERT_EQ(loaded.list.Count(), saved.list.Count()) << _case << "\n" << Joined(text);
  for (int32_t i = 0; i < saved.list.Count(); ++i)
    EXPECT_EQ(Differences(saved.Section(i), loaded.Section(i)), "")
        << _case << ", section " << i << "\n"
        << Joined(text);
  // The second save also guards values that Differences does not compare, and number or text forms
  // that change from one save to the next.
  std::vector<std::string> again;
  loaded.list.SaveToStrings(again);
  EXPECT_EQ(Joined(again), Joined(text)) << _case;
}

// Runs the nine patterns on each property alone and then on all of them together, which makes 9 *
// (n + 1) round trips for n properties. Properties alone point to the culprit; the joint run shows
// values that disturb each other.
template <typename S>
void EveryPropertyAndPattern(const std::vector<Property<S>>& _properties) {
  // Holds pointers into _properties, which stay valid because the vector is not changed here and
  // the caller keeps it alive for the whole call.
  std::vector<const Property<S>*> all;
  for (const Property<S>& property : _properties) {
    // The table's built-in value must be a new section's.
    S fresh;
    // Going to value 2 first gives value 0 something to undo. A getter that reads another property
    // than its setter writes, or a FieldLink default unlike that of a new section, then leaves
    // reset different from fresh.
    S reset;
    property.set(reset, 2);
    property.set(reset, 0);
    EXPECT_EQ(Differences(fresh, reset), "") << property.name;
    all.push_back(&property);
  }
  for (const std::vector<int>& pattern : kPatterns) {
    // Builds a label such as "pattern 1 0 2", so a failure reads "Line.Width, pattern 1 0 2,
    // section 1" followed by the saved text.
    std::string name = "pattern";
    for (int which : pattern) name += " " + std::to_string(which);
    // The call names S explicitly because it cannot be deduced from the one-element list in
    // braces.
    for (const Property<S>& property : _properties)
      RoundTrip<S>({&property}, pattern, property.name + ", " + name);
    // With all properties set, two that shared a key would overwrite each other in the file, which
    // runs with a single property can miss.
    RoundTrip<S>(all, pattern, "every property, " + name);
  }
}

}  // namespace

// The table is built inside the test, when the global test environments are already set up. As a
// constant at namespace level it would prepare its symbols during static initialization, before
// them.
TEST(StyleRoundTrip, VectorSectionsKeepEveryValue) {
  EveryPropertyAndPattern(VectorProperties());
  // Empties the shared symbol list of the two marker symbols prepared for the table. The table
  // itself, with its own shared pointers to them, was a temporary and is already gone.
  GisSymbolList().Clear();
}

// The pixel rows prepare no symbols, so there is no list to clear afterwards.
TEST(StyleRoundTrip, PixelSectionsKeepEveryValue) { EveryPropertyAndPattern(PixelProperties()); }

// What the file holds for a later section that clears what section 0 sets.
TEST(StyleRoundTrip, ALaterSectionStoresWhatItClears) {
  // RoundTrip would accept any text that loads back correctly; this test pins the text itself for
  // one list of two sections.
  Layer<Vector> layer;
  layer.Section(0).SetQuery("POP > 10");
  layer.Section(0).SetMinZoom(10);
  layer.Section(0).SetMaxZoom(5000);
  layer.Section(0).Labels().SetValue("x");
  // Section 1 starts as a copy, with the query, both zoom limits and the label value of section 0,
  // so the setters below really change something.
  layer.list.Add();
  layer.Section(1).SetQuery("");
  layer.Section(1).SetMinZoom(0);
  layer.Section(1).SetMaxZoom(1.7e308);
  layer.Section(1).Labels().SetValue("first\nsecond");
  std::vector<std::string> text;
  layer.list.SaveToStrings(text);
  const std::string joined = Joined(text);
  // Cuts off section 0, whose own Query and zoom lines must not satisfy the searches. If the
  // header of section 1 were absent, find would return npos and substr would throw, which also
  // fails the test.
  const std::string later = joined.substr(joined.find("[Halvorix Layer 1]"));
  // The line breaks on both sides tie the match to a whole line, so the key has to be there with
  // nothing after the equals sign. Leaving the key out would not tell a reader that section 1
  // dropped the query.
  EXPECT_NE(later.find("\nQuery=\n"), std::string::npos) << joined;
  // A zero limit is written out as well, as a plain 0 without decimals.
  EXPECT_NE(later.find("\nMinZoom=0\n"), std::string::npos) << joined;
  // The exponent is written with a capital E and no plus sign.
  EXPECT_NE(later.find("\nMaxZoom=1.7E308\n"), std::string::npos) << joined;
  // In the file the line feed becomes the three characters \^J, so the value stays on one line;
  // the doubled backslash is only C++ spelling.
  EXPECT_NE(later.find("\nLabel.Value=first\\^Jsecond\n"), std::string::npos) << joined;
}
