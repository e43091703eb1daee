#include "app/controls/layer_properties_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "viewer/layers/layer_abstract.h"

namespace {

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

LayerPropertiesDialog::LayerPropertiesDialog(TGIS_LayerAbstract& layer, QWidget* parent)
    : QDialog(parent), FLayer(layer) {
  setWindowTitle(tr("Layer Properties"));
  auto* form = new QFormLayout(this);
  auto* name = new QLabel(ToQ(layer.Name()), this);
  name->setObjectName("Name");
  form->addRow(tr("Name"), name);
  auto* path = new QLabel(ToQ(layer.Path()), this);
  path->setObjectName("Path");
  path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(tr("File"), path);
  FCaption = new QLineEdit(ToQ(layer.Caption()), this);
  FCaption->setObjectName("Caption");
  form->addRow(tr("Caption"), FCaption);
  FActive = new QCheckBox(tr("Visible"), this);
  FActive->setObjectName("Active");
  FActive->setChecked(layer.Active());
  form->addRow(QString(), FActive);
  FTransparency = new QSpinBox(this);
  FTransparency->setObjectName("Transparency");
  FTransparency->setRange(0, 100);
  FTransparency->setSuffix(" %");
  FTransparency->setValue(layer.Transparency());
  form->addRow(tr("Transparency"), FTransparency);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void LayerPropertiesDialog::accept() {
  FLayer.SetCaption(FCaption->text().toStdString());
  if (FLayer.Active() != FActive->isChecked()) FLayer.SetActive(FActive->isChecked());
  FLayer.SetTransparency(FTransparency->value());
  QDialog::accept();
}
