/*
 * Builds the tabs that edit a vector layer's first style section and copies the edits back to it.
 * The constructor creates the pages from the section's current values and keeps pointers to the
 * input widgets. Apply later reads those widgets, compares the results with what the style holds
 * at that moment and calls a setter where they differ. List boxes carry engine values as item
 * data, and size boxes remember their original number, so an untouched size compares equal. The
 * symbol is loaded before the first write, because a failure there must leave the style as it was.
 */
#include "app/controls/vector_style_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <utility>

#include "app/controls/color_button.h"
#include "app/controls/style_size_box.h"
#include "foundation/field_info.h"
#include "foundation/paths.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "styling/symbol_abstract.h"
#include "styling/symbol_list.h"
#include "vector/layer_vector.h"

namespace {

// Takes the bytes as UTF-8, the same encoding toStdString produces when the edited text goes back
// to the engine.
QString ToQ(const std::string& _text) { return QString::fromUtf8(_text.data(), _text.size()); }

// The choices of a list box, each with the engine's value it stands for.
template <typename T>
QComboBox* Choices(QWidget* _parent, const char* _name,
                   std::initializer_list<std::pair<const char*, T>> _items, T _current) {
  auto* box = new QComboBox(_parent);
  box->setObjectName(_name);
  // The enum is stored as an int in the item's data, so the captions can change without affecting
  // what Chosen returns.
  for (const auto& [caption, value] : _items) box->addItem(caption, static_cast<int>(value));
  box->setCurrentIndex(box->findData(static_cast<int>(_current)));
  return box;
}

// T must be the enum the box was filled with in Choices; the cast from int does not check it.
template <typename T>
T Chosen(const QComboBox* _box) {
  return static_cast<T>(_box->currentData().toInt());
}

// Writes `_value` through `_set` only when it differs from what the style gave the page.
template <typename T, typename Set>
void Changed(const T& _shown, const T& _value, Set _set) {
  if (_value != _shown) _set(_value);
}

// Hands the widget back with its own type, so that creating it, naming it and storing it in a
// typed field fit in one expression.
template <typename W>
W* Named(W* _widget, const char* _name) {
  _widget->setObjectName(_name);
  return _widget;
}

}  // namespace

// FSection stays bound to section 0 for the life of this object, so that section must outlive it.
// The initialiser list sets FSection and FParent before the body calls the page builders, which
// use both. Once the constructor ends, the widget pointers that Apply reads have all been
// assigned.
VectorStylePages::VectorStylePages(TGIS_LayerVector& _layer, QTabWidget& _tabs,
                                   QFormLayout& _general)
    : FLayer(_layer),
      FSection(static_cast<TGIS_ParamsSectionVector&>(_layer.ParamsList().getItem(0))),
      FParent(&_tabs) {
  FIgnoreShapeParams =
      Named(new QCheckBox(tr("Draw every shape in this style, not in the file's own"),
                          _general.parentWidget()),
            "IgnoreShapeParams");
  FIgnoreShapeParams->setChecked(_layer.IgnoreShapeParams());
  // Placed in the general form because the choice applies to the whole layer, whereas the pages
  // edit one section.
  _general.addRow(QString(), FIgnoreShapeParams);
  _tabs.addTab(LinePage(), tr("Line"));
  _tabs.addTab(AreaPage(), tr("Area"));
  _tabs.addTab(MarkerPage(), tr("Marker"));
  _tabs.addTab(LabelsPage(), tr("Labels"));
}

QWidget* VectorStylePages::LinePage() {
  auto* page = new QWidget(FParent);
  auto* form = new QFormLayout(page);
  const TGIS_ParamsLine& line = FSection.Line();
  FLineColor = Named(new ColorButton(line.Color(), page), "LineColor");
  form->addRow(tr("Colour"), FLineColor);
  // The box takes the engine's number, not points: a width of -2 is shown as 1.5 pt and comes back
  // as -2 while untouched, whereas a newly set 2 pt comes back as 40.
  FLineWidth = Named(new StyleSizeBox(line.Width(), page), "LineWidth");
  form->addRow(tr("Width"), FLineWidth);
  FLineStyle = Choices<TPenStyle>(page, "LineStyle",
                                  {{"Solid", psSolid},
                                   {"Dash", psDash},
                                   {"Dot", psDot},
                                   {"Dash dot", psDashDot},
                                   {"Dash dot dot", psDashDotDot},
                                   {"None", psClear}},
                                  line.Style());
  form->addRow(tr("Pen"), FLineStyle);
  return page;
}

QWidget* VectorStylePages::AreaPage() {
  auto* page = new QWidget(FParent);
  auto* form = new QFormLayout(page);
  const TGIS_ParamsArea& area = FSection.Area();
  FAreaColor = Named(new ColorButton(area.Color(), page), "AreaColor");
  form->addRow(tr("Fill colour"), FAreaColor);
  FAreaPattern = Choices<TBrushStyle>(page, "AreaPattern",
                                      {{"Solid", bsSolid},
                                       {"None", bsClear},
                                       {"Horizontal lines", bsHorizontal},
                                       {"Vertical lines", bsVertical},
                                       {"Forward diagonals", bsFDiagonal},
                                       {"Backward diagonals", bsBDiagonal},
                                       {"Cross", bsCross},
                                       {"Diagonal cross", bsDiagCross}},
                                      area.Pattern());
  form->addRow(tr("Brush"), FAreaPattern);
  FAreaOutlineColor = Named(new ColorButton(area.OutlineColor(), page), "AreaOutlineColor");
  form->addRow(tr("Outline colour"), FAreaOutlineColor);
  FAreaOutlineWidth = Named(new StyleSizeBox(area.OutlineWidth(), page), "AreaOutlineWidth");
  form->addRow(tr("Outline width"), FAreaOutlineWidth);
  return page;
}

QWidget* VectorStylePages::MarkerPage() {
  auto* page = new QWidget(FParent);
  auto* form = new QFormLayout(page);
  const TGIS_ParamsMarker& marker = FSection.Marker();
  FMarkerStyle = Choices<TGIS_MarkerStyle>(page, "MarkerStyle",
                                           {{"Box", gisMarkerStyleBox},
                                            {"Circle", gisMarkerStyleCircle},
                                            {"Cross", gisMarkerStyleCross},
                                            {"Diagonal cross", gisMarkerStyleDiagCross},
                                            {"Triangle up", gisMarkerStyleTriangleUp},
                                            {"Triangle down", gisMarkerStyleTriangleDown},
                                            {"Triangle left", gisMarkerStyleTriangleLeft},
                                            {"Triangle right", gisMarkerStyleTriangleRight}},
                                           marker.Style());
  form->addRow(tr("Shape"), FMarkerStyle);
  FMarkerSize = Named(new StyleSizeBox(marker.Size(), page), "MarkerSize");
  form->addRow(tr("Size"), FMarkerSize);
  FMarkerColor = Named(new ColorButton(marker.Color(), page), "MarkerColor");
  form->addRow(tr("Colour"), FMarkerColor);
  // Kept as the text to compare with in Apply, which loads a symbol only when the edit differs
  // from it. An empty name stands for no symbol.
  FSymbolShown = marker.Symbol() ? marker.Symbol()->Name() : std::string();
  // Created without a parent, because addRow below takes the row into the form; the widgets in it
  // belong to the page.
  auto* symbolRow = new QHBoxLayout;
  FMarkerSymbol = Named(new QLineEdit(ToQ(FSymbolShown), page), "MarkerSymbol");
  FMarkerSymbol->setPlaceholderText(tr("none: the shape above is drawn"));
  FMarkerSymbol->setClearButtonEnabled(true);
  symbolRow->addWidget(FMarkerSymbol);
  auto* browse = Named(new QPushButton(tr("Choose…"), page), "MarkerSymbolChoose");
  // The page is the connection's context, so the connection ends with it, but the lambda also
  // needs this object alive whenever the button is clicked.
  QObject::connect(browse, &QPushButton::clicked, page, [this] { ChooseSymbol(); });
  symbolRow->addWidget(browse);
  form->addRow(tr("Symbol"), symbolRow);
  return page;
}

QWidget* VectorStylePages::LabelsPage() {
  auto* page = new QWidget(FParent);
  auto* form = new QFormLayout(page);
  const TGIS_ParamsLabel& labels = FSection.Labels();
  FLabelVisible = Named(new QCheckBox(tr("Draw labels"), page), "LabelVisible");
  FLabelVisible->setChecked(labels.Visible());
  form->addRow(QString(), FLabelVisible);
  FLabelField = Named(new QComboBox(page), "LabelField");
  // The item data, not the caption, is what Apply reads, so this row yields an empty field name.
  // It must stay first, since the lookup below uses index 0 for a style without a label field.
  FLabelField->addItem(tr("(none)"), QString());
  for (const auto& field : FLayer.Fields())
    if (!field->Deleted() && !field->Hidden())
      FLabelField->addItem(ToQ(field->Name()), ToQ(field->Name()));
  // MatchFixedString ignores case, so a style that says "name" selects the field "NAME".
  int current = labels.Field().empty() ? 0
                                       : FLabelField->findData(ToQ(labels.Field()), Qt::UserRole,
                                                               Qt::MatchFixedString);
  if (current < 0) {  // a field the table does not have (any more): kept as it is
    // Without this row the index would stay -1, the box would yield an empty name, and Apply would
    // erase the style's field setting.
    FLabelField->addItem(ToQ(labels.Field()), ToQ(labels.Field()));
    current = FLabelField->count() - 1;
  }
  FLabelField->setCurrentIndex(current);
  form->addRow(tr("Text from field"), FLabelField);
  // Only the colour and size of the font are offered here; Apply carries its other properties
  // over.
  const TFont font = labels.Font();
  FLabelColor = Named(new ColorButton(font.Color, page), "LabelColor");
  form->addRow(tr("Text colour"), FLabelColor);
  FLabelSize = Named(new QSpinBox(page), "LabelSize");
  FLabelSize->setRange(1, 200);
  FLabelSize->setSuffix(" pt");
  FLabelSize->setValue(font.Size);
  form->addRow(tr("Text size"), FLabelSize);
  return page;
}

// Only fills in the edit; the file is not loaded until Apply, just as for a path typed by hand.
void VectorStylePages::ChooseSymbol() {
  const std::string shown = FMarkerSymbol->text().toStdString();
  // The file dialog opens in the folder of the symbol now entered or, with none, in the folder of
  // the layer's file.
  const std::string folder = shown.empty()
                                 ? std::filesystem::path(FLayer.Path()).parent_path().string()
                                 : std::filesystem::path(shown).parent_path().string();
  const QString chosen = QFileDialog::getOpenFileName(
      FParent, tr("Choose Point Symbol"), ToQ(folder), "Symbols (*.svg *.emf *.wmf *.png)");
  // Cancelling gives an empty string, which must not wipe the symbol already entered.
  if (!chosen.isEmpty()) FMarkerSymbol->setText(chosen);
}

// Works in two stages: first the symbol is settled, which may end in a warning and an early
// return, and only then are values written. A new check that can fail belongs before the first
// Changed call.
bool VectorStylePages::Apply() {
  const std::string symbolText = FMarkerSymbol->text().trimmed().toStdString();
  // Starts as the symbol in use, so that with an unchanged text the comparison further down finds
  // no difference and the setter is not called.
  std::shared_ptr<TGIS_SymbolAbstract> symbol = FSection.Marker().Symbol();
  if (symbolText != FSymbolShown) {
    // A file named without its folder is looked for beside the layer's file.
    const std::string path =
        symbolText.empty()
            ? symbolText
            : GisAbsolutePath(std::filesystem::path(FLayer.Path()).parent_path().string(),
                              symbolText);
    // Clearing the edit gives a null symbol on purpose, which removes the marker's symbol. That is
    // why the next test treats null as a failure only when some text was entered.
    symbol = path.empty() ? nullptr : GisSymbolList().Prepare(path);
    if (!symbolText.empty() && symbol == nullptr) {
      QMessageBox::warning(FParent, tr("Symbol"),
                           tr("The symbol file cannot be read:\n%1").arg(ToQ(symbolText)));
      return false;
    }
  }

  Changed(FLayer.IgnoreShapeParams(), FIgnoreShapeParams->isChecked(),
          [&](bool v) { FLayer.SetIgnoreShapeParams(v); });

  TGIS_ParamsLine& line = FSection.Line();
  Changed(line.Color(), FLineColor->Color(), [&](uint32_t v) { line.SetColor(v); });
  // Size() returns the very number the box was given unless the shown value changed, so rounding
  // to points does not by itself cause a write.
  Changed(line.Width(), FLineWidth->Size(), [&](int32_t v) { line.SetWidth(v); });
  Changed(line.Style(), Chosen<TPenStyle>(FLineStyle), [&](TPenStyle v) { line.SetStyle(v); });

  TGIS_ParamsArea& area = FSection.Area();
  Changed(area.Color(), FAreaColor->Color(), [&](uint32_t v) { area.SetColor(v); });
  Changed(area.Pattern(), Chosen<TBrushStyle>(FAreaPattern),
          [&](TBrushStyle v) { area.SetPattern(v); });
  Changed(area.OutlineColor(), FAreaOutlineColor->Color(),
          [&](uint32_t v) { area.SetOutlineColor(v); });
  Changed(area.OutlineWidth(), FAreaOutlineWidth->Size(),
          [&](int32_t v) { area.SetOutlineWidth(v); });

  TGIS_ParamsMarker& marker = FSection.Marker();
  Changed(marker.Style(), Chosen<TGIS_MarkerStyle>(FMarkerStyle),
          [&](TGIS_MarkerStyle v) { marker.SetStyle(v); });
  Changed(marker.Size(), FMarkerSize->Size(), [&](int32_t v) { marker.SetSize(v); });
  Changed(marker.Color(), FMarkerColor->Color(), [&](uint32_t v) { marker.SetColor(v); });
  // Compares the pointers, not the names: a different text that leads to the same symbol object
  // causes no write.
  if (symbol != marker.Symbol()) marker.SetSymbol(symbol);

  TGIS_ParamsLabel& labels = FSection.Labels();
  Changed(labels.Visible(), FLabelVisible->isChecked(), [&](bool v) { labels.SetVisible(v); });
  // Uses the item data because the caption of the first row is a translated "(none)", not a field
  // name.
  const QString field = FLabelField->currentData().toString();
  // Ignores case to match the lookup in LabelsPage: a style holding "name" with the row "NAME"
  // selected counts as unchanged and keeps its spelling.
  if (QString::compare(field, ToQ(labels.Field()), Qt::CaseInsensitive) != 0)
    labels.SetField(field.toStdString());
  // Edits a copy of the whole font and sets it back once if either value differs, so the
  // properties this page does not show are preserved.
  TFont font = labels.Font();
  if (font.Color != FLabelColor->Color() || font.Size != FLabelSize->value()) {
    font.Color = FLabelColor->Color();
    font.Size = FLabelSize->value();
    labels.SetFont(font);
  }
  return true;
}
