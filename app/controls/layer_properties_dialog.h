#pragma once

// The legend's style dialog for one layer. Its first page shows the layer's name and file and
// edits its legend caption, its Active switch and its transparency; a vector layer has pages for
// the pen, brush, marker and labels of its main style and the unique-value wizard besides.
// Accepting writes the changes into the layer; Cancel leaves it as it was.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TGIS_LayerAbstract;
class UniqueValuePage;
class VectorStylePages;

class LayerPropertiesDialog : public QDialog {
 public:
  LayerPropertiesDialog(TGIS_LayerAbstract& layer, QWidget* parent = nullptr);
  ~LayerPropertiesDialog() override;

  void accept() override;

 private:
  TGIS_LayerAbstract& FLayer;
  QLineEdit* FCaption;
  QCheckBox* FActive;
  QSpinBox* FTransparency;
  std::unique_ptr<VectorStylePages> FStyle;
  std::unique_ptr<UniqueValuePage> FUniqueValues;
};
