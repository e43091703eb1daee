// The legend's style dialog: the main style's pen, brush, marker, symbol and labels, and the
// unique-value wizard with its bounds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <set>

#include "app/chart_area.h"
#include "app/controls/color_button.h"
#include "app/controls/layer_properties_dialog.h"
#include "app/controls/legend_control.h"
#include "app/controls/unique_value_styles.h"
#include "app/layer_panel.h"
#include "formats/vector/shp/layer_shp.h"
#include "foundation/calendar_days.h"
#include "foundation/variant_convert.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "styling/symbol_abstract.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/vector/memory_layer.h"

namespace {

// This has to differ from the marker colour a newly added layer starts with, because after Cancel
// the test expects the layer's colour to be anything but this one.
constexpr uint32_t kOrange = 0x0080FF;

using vector_test::AddPoint;
using vector_test::MemoryLayer;

// A complete small SVG, so that the file written from it can be read as a symbol, in contrast to
// none.svg, which is never created.
constexpr const char* kBuoySymbol =
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
    "<circle cx='5' cy='5' r='4' fill='red'/></svg>";

// buoys.shp in `folder`: three points with their names.
std::string WriteBuoys(const ScratchFolder& folder) {
  // The points are built in memory first; the import into the target, which has nothing but its
  // path set, is what puts them on disk.
  MemoryLayer source;
  source.AddField("NAME", gisFieldTypeString, 20, 0);
  AddPoint(source, 2.0, 51.0)->SetField("NAME", "North");
  AddPoint(source, 2.1, 51.1)->SetField("NAME", "East");
  AddPoint(source, 2.2, 51.2)->SetField("NAME", "South");
  TGIS_LayerSHP target;
  target.SetPath(folder.File("buoys.shp"));
  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  return folder.File("buoys.shp");
}

// Item 0 of the list is the main style, and the sections the wizard adds follow from item 1. The
// cast is not checked, so the layer must be a vector layer. The result refers into the layer's own
// list and is valid no longer than that.
TGIS_ParamsSectionVector& MainStyle(TGIS_LayerAbstract& layer) {
  return static_cast<TGIS_ParamsSectionVector&>(layer.ParamsList().getItem(0));
}

// Double-clicks the legend's row of `name`, and runs `inDialog` on the style dialog it opens.
void OpenStyleDialog(TCorvaxa& form, const std::string& name,
                     const std::function<void(LayerPropertiesDialog&)>& inDialog) {
  // Rows are matched by the text they show, among top-level rows alone; if two rows show the same
  // text, the lower one is taken.
  TGIS_ControlLegend* legend = form.Panel4()->Legend();
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    if (legend->topLevelItem(i)->text(0).toStdString() == name) row = legend->topLevelItem(i);
  // A failed ASSERT returns from this helper and not from the test that called it, so the test
  // goes on without inDialog having run.
  ASSERT_NE(row, nullptr) << name;
  bool opened = false;
  // The work has to be queued before the double click is sent: the dialog runs its own event loop
  // inside sendEvent, and the timer fires there. For the same reason inDialog must end by closing
  // the dialog with OK or Cancel, or sendEvent would not return.
  QTimer::singleShot(0, &form, [&] {
    auto* dialog = dynamic_cast<LayerPropertiesDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened = true;
    inDialog(*dialog);
  });
  // The row's rectangle is in the viewport's coordinates, so the event goes to the viewport and
  // not to the tree itself. The row needs a place on screen, which is why the tests show the panel
  // first.
  const QPoint at = legend->visualItemRect(row).center();
  QMouseEvent click(QEvent::MouseButtonDblClick, at, legend->viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(legend->viewport(), &click);
  EXPECT_TRUE(opened);
}

// The name must belong to a ColorButton in the dialog, since the result of the cast is
// dereferenced unchecked.
ColorButton& Colour(QDialog& dialog, const char* name) {
  return *dynamic_cast<ColorButton*>(dialog.findChild<QPushButton*>(name));
}

// The click is handled before this returns, so the callers can check the outcome on the next line;
// a message box raised by OK also opens and closes within this call.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton button) {
  dialog.findChild<QDialogButtonBox*>()->button(button)->click();
}

}  // namespace

TEST(LayerStyleDialog, MarkerSymbolAndLabelsSetInTheDialogSurviveTheProjectSave) {
  // The style is kept in the layer's own settings file when it has one, else in the project.
  for (const bool ownSettings : {false, true}) {
    SCOPED_TRACE(ownSettings ? "own settings file" : "project file");
    FormFixture fixture;
    const std::string project = fixture.Scratch().File("buoys.qzrgp");
    const std::string shapes = WriteBuoys(fixture.Scratch());
    // Even an empty file counts as the layer's own settings file. Its presence alone decides in
    // which of the two files the symbol's line is looked for at the end.
    if (ownSettings) fixture.Scratch().Write("buoys.shp.ini", "");
    const std::string symbol = fixture.Scratch().Write("buoy.svg", kBuoySymbol);
    {
      // The inner scope destroys the first form before the second one is shown, so nothing can be
      // carried over in memory.
      const auto form = fixture.ShowForm();
      form->Panel4()->show();
      form->WMDropFiles({shapes});
      // The project is saved before the style is changed, and the test asks for no save after
      // that. What the next start finds was therefore written when the dialog was accepted or the
      // form closed.
      form->SaveProjectTo(project);
      // The legend takes up a new layer at the viewer's next paint, so pending events must run
      // before its row can be found.
      QApplication::processEvents();
      TGIS_LayerAbstract* layer = form->GISWnd()->Get("buoys");
      ASSERT_NE(layer, nullptr);

      // Cancel changes nothing; an unreadable symbol is refused with its reason and the dialog
      // stays open until a readable one is chosen.
      OpenStyleDialog(*form, "buoys", [](LayerPropertiesDialog& dialog) {
        Colour(dialog, "MarkerColor").SetColor(kOrange);
        Press(dialog, QDialogButtonBox::Cancel);
      });
      EXPECT_NE(MainStyle(*layer).Marker().Color(), kOrange);
      std::string refusal;
      OpenStyleDialog(*form, "buoys", [&](LayerPropertiesDialog& dialog) {
        dialog.findChild<QTabWidget*>()->setCurrentIndex(3);
        Colour(dialog, "MarkerColor").SetColor(kOrange);
        dialog.findChild<QDoubleSpinBox*>("MarkerSize")->setValue(12);
        dialog.findChild<QLineEdit*>("MarkerSymbol")
            ->setText(QString::fromStdString(fixture.Scratch().File("none.svg")));
        // The answer is prepared before OK is pressed because the message box blocks inside the
        // click. Its text lands in `refusal`, which is checked once the dialog has closed.
        AnswerNextMessageBox(&dialog, QMessageBox::Ok, &refusal);
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        // Prepared ahead for the same reason: the file dialog opens within the click on the choose
        // button. The chosen path replaces none.svg, so the second OK goes through.
        AnswerNextFileDialog(&dialog, symbol);
        dialog.findChild<QPushButton*>("MarkerSymbolChoose")->click();
        auto* field = dialog.findChild<QComboBox*>("LabelField");
        // findText gives -1 for a field the list lacks, which would leave nothing chosen and fail
        // the check of the label field below.
        field->setCurrentIndex(field->findText("NAME"));
        Press(dialog, QDialogButtonBox::Ok);
      });
      EXPECT_NE(refusal.find("none.svg"), std::string::npos) << refusal;
      TGIS_ParamsSectionVector& style = MainStyle(*layer);
      EXPECT_EQ(style.Marker().Color(), kOrange);
      EXPECT_EQ(style.Marker().Size(), 240);  // 12 pt in twips
      ASSERT_NE(style.Marker().Symbol(), nullptr);
      EXPECT_EQ(style.Marker().Symbol()->Name(), symbol);
      EXPECT_EQ(style.Labels().Field(), "NAME");
      form->close();
    }
    // The next start opens the project again, with the style as the dialog left it.
    const auto again = fixture.ShowForm();
    TGIS_LayerAbstract* layer = again->GISWnd()->Get("buoys");
    ASSERT_NE(layer, nullptr);
    TGIS_ParamsSectionVector& style = MainStyle(*layer);
    EXPECT_EQ(style.Marker().Color(), kOrange);
    EXPECT_EQ(style.Marker().Size(), 240);
    ASSERT_NE(style.Marker().Symbol(), nullptr);
    // The stored line holds just buoy.svg, yet the loaded symbol has its full path again: the
    // relative path is resolved when the style is read.
    EXPECT_EQ(style.Marker().Symbol()->Name(), symbol);
    EXPECT_EQ(style.Labels().Field(), "NAME");
    // The file keeping the style names the symbol by its path from there, as the README tells.
    const std::string settings = ScratchFolder::Read(ownSettings ? shapes + ".ini" : project);
    EXPECT_NE(settings.find("Marker.Symbol=buoy.svg"), std::string::npos) << settings;
  }
}

// A drawing's lines carry their own colours and widths; the dialog can have them drawn in the
// layer's style.
TEST(LayerStyleDialog, ADrawingCanBeDrawnInTheLayerStyleAcrossStarts) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().File("plan.qzrgp");
  // Group codes and values in turn: one LINE on layer quay, with its own colour number 1 (code
  // 62), from 0,0 to 10,10.
  const std::string drawing = fixture.Scratch().Write(
      "plan.dxf",
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nquay\n62\n1\n10\n0\n20\n0\n11\n10\n21\n10\n"
      "0\nENDSEC\n0\nEOF\n");
  const auto drawnInLayerStyle = [](TGIS_LayerAbstract& layer) {
    return static_cast<TGIS_LayerVector&>(layer).IgnoreShapeParams();
  };
  {
    const auto form = fixture.ShowForm();
    form->Panel4()->show();
    form->WMDropFiles({drawing});
    form->SaveProjectTo(project);
    QApplication::processEvents();
    TGIS_LayerAbstract* layer = form->GISWnd()->Get("plan");
    ASSERT_NE(layer, nullptr);
    // The flag starts out off, so finding it on later shows that the dialog set it.
    EXPECT_FALSE(drawnInLayerStyle(*layer));
    OpenStyleDialog(*form, "plan", [](LayerPropertiesDialog& dialog) {
      dialog.findChild<QCheckBox*>("IgnoreShapeParams")->setChecked(true);
      // 3 points are stored as 3 * 20 = 60 twips.
      dialog.findChild<QDoubleSpinBox*>("LineWidth")->setValue(3);
      Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(drawnInLayerStyle(*layer));
    EXPECT_EQ(MainStyle(*layer).Line().Width(), 60);
    form->close();
  }
  const auto again = fixture.ShowForm();
  TGIS_LayerAbstract* layer = again->GISWnd()->Get("plan");
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(drawnInLayerStyle(*layer));
  EXPECT_EQ(MainStyle(*layer).Line().Width(), 60);
}

// Each case: the number of shapes and the value of shape i; what the wizard finds.
struct WizardCase {
  const char* Name;
  int Shapes;
  std::function<int(int)> Value;
  std::size_t Values;
  // Counts the shape at which the search gave up as well, hence 257 in the first case.
  int Searched;
  // The two flags tell that something was left out, not merely that a limit was reached: exactly
  // 256 values or exactly 16384 shapes leave both false.
  bool StoppedAtValues;
  bool StoppedAtShapes;
};

TEST(LayerStyleDialog, TheUniqueValueWizardStopsAt256ValuesOr16384Shapes) {
  // In the first case shape 257 brings a value beyond the 256 kept and ends the search. In the
  // fourth the first 16384 shapes hold 10 values, and the 3616 shapes after them, each with a new
  // value, are never looked at.
  const std::vector<WizardCase> cases = {
      {"every shape its own value", 300, [](int i) { return i; }, 256, 257, true, false},
      {"exactly 256 values", 256, [](int i) { return i; }, 256, 256, false, false},
      {"few values, many shapes", 20000, [](int i) { return i % 100; }, 100, 16384, false, true},
      {"new values beyond the shapes searched", 20000, [](int i) { return i < 16384 ? i % 10 : i; },
       10, 16384, false, true},
      {"exactly 16384 shapes", 16384, [](int) { return 7; }, 1, 16384, false, false},
  };
  for (const WizardCase& c : cases) {
    MemoryLayer layer;
    layer.AddField("CLASS", gisFieldTypeNumber, 8, 0);
    // The expected numbers rest on the search meeting the shapes in the order they are added here.
    for (int i = 0; i < c.Shapes; ++i)
      AddPoint(layer, i % 200, i / 200)->SetField("CLASS", c.Value(i));
    const UniqueValues found = CollectUniqueValues(layer, "CLASS");
    EXPECT_EQ(found.Values.size(), c.Values) << c.Name;
    EXPECT_EQ(found.ShapesSearched, c.Searched) << c.Name;
    EXPECT_EQ(found.StoppedAtValues, c.StoppedAtValues) << c.Name;
    EXPECT_EQ(found.StoppedAtShapes, c.StoppedAtShapes) << c.Name;
  }
}

TEST(LayerStyleDialog, EachValueTheWizardFindsGetsASectionPickingItsShapes) {
  MemoryLayer layer;
  layer.AddField("NAME", gisFieldTypeString, 20, 0);
  layer.AddField("DEPTH", gisFieldTypeNumber, 8, 2);
  // Both fields have three distinct values over five shapes. The quote in O'Brien and the brackets
  // in South [old] would break a query that did not quote its text properly.
  const std::vector<std::pair<std::string, double>> shapes = {
      {"North", 2.5}, {"O'Brien", 10}, {"North", 10}, {"", 2.5}, {"South [old]", -0.75}};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    TGIS_Shape* shape = AddPoint(layer, static_cast<double>(i), 0);
    // The fourth shape's name is left unset. It still counts among the five shapes searched but
    // gives no value and no section.
    if (!shapes[i].first.empty()) shape->SetField("NAME", shapes[i].first);
    shape->SetField("DEPTH", shapes[i].second);
  }
  for (const char* field : {"NAME", "DEPTH"}) {
    // The dialog is never shown or executed; its widgets are driven directly, and OK applies the
    // sections all the same.
    LayerPropertiesDialog dialog(layer);
    auto* choice = dialog.findChild<QComboBox*>("UniqueField");
    choice->setCurrentIndex(choice->findText(field));
    dialog.findChild<QPushButton*>("UniqueSearch")->click();
    const std::string result = dialog.findChild<QLabel*>("UniqueResult")->text().toStdString();
    const bool byName = std::string(field) == "NAME";
    // rfind with position 0 can match at the start alone, so this tests how the text begins.
    EXPECT_EQ(result.rfind("3 value", 0), 0u) << result;
    EXPECT_NE(result.find("5 shape"), std::string::npos) << result;
    Press(dialog, QDialogButtonBox::Ok);

    // One section per value after the main style, each with its own colour and the value as
    // its caption; its query finds the value's shapes and no other.
    TGIS_ParamsList& list = layer.ParamsList();
    // The main style and three sections. The second pass uses the same layer and again expects 4,
    // not 7, so the DEPTH sections must replace those made for NAME.
    ASSERT_EQ(list.Count(), 4) << field;
    std::set<uint32_t> colours;
    for (int32_t k = 1; k < list.Count(); ++k) {
      auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(k));
      colours.insert(section.Marker().Color());
      std::set<int32_t> expected;
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Numbers are turned into text by the engine's own conversion, to be compared with the
        // caption.
        const std::string value =
            byName ? shapes[i].first : foundation::VarToText(TGIS_Variant(shapes[i].second));
        // Uids count from 1 in the order of adding, so shape i has Uid i + 1: North expects {1,
        // 3}, and a depth of 10 expects {2, 3}.
        if (value == section.Legend() && !value.empty())
          expected.insert(static_cast<int32_t>(i + 1));
      }
      std::set<int32_t> picked;
      auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
          layer.Loop(layer.Extent(), section.Query()));
      while (loop->MoveNext()) picked.insert(loop->Current()->Uid());
      // Without this, a caption matching no shape and a query finding none would agree as two
      // empty sets.
      EXPECT_FALSE(expected.empty()) << section.Legend();
      EXPECT_EQ(picked, expected) << section.Query();
    }
    EXPECT_EQ(colours.size(), 3u) << field;

    // Reopened, the page shows the field and the classes the layer has now.
    LayerPropertiesDialog again(layer);
    EXPECT_EQ(again.findChild<QComboBox*>("UniqueField")->currentText().toStdString(), field);
    const std::string shown = again.findChild<QLabel*>("UniqueResult")->text().toStdString();
    EXPECT_EQ(shown.rfind(std::string("Now 3 classes by ") + field + ": ", 0), 0u) << shown;
    for (int32_t k = 1; k < list.Count(); ++k)
      EXPECT_NE(shown.find(list.getItem(k).Legend()), std::string::npos) << shown;
    Press(again, QDialogButtonBox::Cancel);
  }
}

// Numbers of every size the engine writes (exponents with either sign, values that need all
// seventeen digits to read back) give queries that compile and pick their own shapes.
TEST(LayerStyleDialog, TheUniqueValueWizardsNumbersReadBackInTheQuery) {
  const double values[] = {5e-5, -1.5e-7, 1e-5, 1.5e7, 1e20, 0.1 + 0.2, 1.0 / 3, -2.5, 42};
  MemoryLayer layer;
  layer.AddField("V", gisFieldTypeFloat, 24, 17);
  for (std::size_t i = 0; i < std::size(values); ++i)
    AddPoint(layer, static_cast<double>(i), 0)->SetField("V", values[i]);
  // The values are handed over directly instead of being searched for, so section k is made from
  // values[k - 1], the value of the shape with Uid k.
  std::vector<TGIS_Variant> found;
  for (const double value : values) found.emplace_back(value);
  ApplyUniqueValues(layer, "V", found);
  TGIS_ParamsList& list = layer.ParamsList();
  ASSERT_EQ(list.Count(), static_cast<int32_t>(std::size(values)) + 1);
  for (int32_t k = 1; k < list.Count(); ++k) {
    const std::string query = static_cast<TGIS_ParamsSectionVector&>(list.getItem(k)).Query();
    std::set<int32_t> picked;
    auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(layer.Loop(layer.Extent(), query));
    while (loop->MoveNext()) picked.insert(loop->Current()->Uid());
    // A number rounded in the query, such as 0.3 for 0.1 + 0.2, would pick no shape here.
    EXPECT_EQ(picked, std::set<int32_t>{k}) << query;
  }
}

// Dates of every era, the first day of the calendar among them, give sections that pick their
// shapes.
TEST(LayerStyleDialog, TheUniqueValueWizardsDatesPickTheirShapes) {
  // The bare 0 is day number zero itself, which must count as a date and not as an empty field.
  const double days[] = {static_cast<double>(foundation::DaysFromCivil(1, 1, 1)),
                         static_cast<double>(foundation::DaysFromCivil(100, 2, 28)),
                         static_cast<double>(foundation::DaysFromCivil(1899, 12, 29)), 0,
                         static_cast<double>(foundation::DaysFromCivil(2024, 2, 29))};
  MemoryLayer layer;
  layer.AddField("D", gisFieldTypeDate, 8, 0);
  for (std::size_t i = 0; i < std::size(days); ++i)
    AddPoint(layer, static_cast<double>(i), 0)->SetField("D", TGIS_Variant(TGIS_VarDate{days[i]}));
  const UniqueValues found = CollectUniqueValues(layer, "D");
  // Fewer values than days would mean that a date was dropped or merged with another.
  ASSERT_EQ(found.Values.size(), std::size(days));
  ApplyUniqueValues(layer, "D", found.Values);
  TGIS_ParamsList& list = layer.ParamsList();
  for (int32_t k = 1; k < list.Count(); ++k) {
    auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(k));
    std::set<int32_t> picked;
    auto loop =
        TGIS_LayerVectorEnumeratorFactory::GetEnumerator(layer.Loop(layer.Extent(), section.Query()));
    while (loop->MoveNext()) picked.insert(loop->Current()->Uid());
    // Section k has to pick shape k, so this also relies on the search returning the dates in the
    // order of the array.
    EXPECT_EQ(picked, std::set<int32_t>{k}) << section.Query() << " " << section.Legend();
  }
}
