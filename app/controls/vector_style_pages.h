#pragma once

// The style dialog's pages for a vector layer's main style: the pen of lines, the brush and
// outline of areas, the marker of points with its symbol, and the labels. Apply writes into the
// style only what the user changed, so that a value driven by a field or by the renderer stays.

#include <QCoreApplication>
#include <string>

class ColorButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QWidget;
class StyleSizeBox;
class TGIS_LayerVector;
class TGIS_ParamsSectionVector;

class VectorStylePages {
  Q_DECLARE_TR_FUNCTIONS(VectorStylePages)

 public:
  // Adds the pages to `_tabs`, showing the values of the layer's main style, and to `_general`
  // the choice of drawing every shape in it.
  VectorStylePages(TGIS_LayerVector& _layer, QTabWidget& _tabs, QFormLayout& _general);

  // Reads the chosen symbol file; false with the dialog's warning shown when it cannot be read,
  // and then nothing has been written.
  bool Apply();

 private:
  QWidget* LinePage();
  QWidget* AreaPage();
  QWidget* MarkerPage();
  QWidget* LabelsPage();
  void ChooseSymbol();

  TGIS_LayerVector& FLayer;
  TGIS_ParamsSectionVector& FSection;
  QWidget* FParent;

  // Shapes that carry a style of their own (a drawing's colours and widths) are drawn in the
  // layer's style too.
  QCheckBox* FIgnoreShapeParams;

  ColorButton* FLineColor;
  StyleSizeBox* FLineWidth;
  QComboBox* FLineStyle;

  ColorButton* FAreaColor;
  QComboBox* FAreaPattern;
  ColorButton* FAreaOutlineColor;
  StyleSizeBox* FAreaOutlineWidth;

  QComboBox* FMarkerStyle;
  StyleSizeBox* FMarkerSize;
  ColorButton* FMarkerColor;
  QLineEdit* FMarkerSymbol;
  std::string FSymbolShown;

  QCheckBox* FLabelVisible;
  QComboBox* FLabelField;
  ColorButton* FLabelColor;
  QSpinBox* FLabelSize;
};
