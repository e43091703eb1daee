#pragma once

// The legend's properties dialog for one layer: its name and file (shown), its legend caption,
// its Active switch and its transparency. Accepting writes the changes into the layer.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TGIS_LayerAbstract;

class LayerPropertiesDialog : public QDialog {
 public:
  LayerPropertiesDialog(TGIS_LayerAbstract& layer, QWidget* parent = nullptr);

  void accept() override;

 private:
  TGIS_LayerAbstract& FLayer;
  QLineEdit* FCaption;
  QCheckBox* FActive;
  QSpinBox* FTransparency;
};
