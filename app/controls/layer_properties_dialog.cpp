/*
 * Copies a layer's caption, visibility and transparency into widgets on construction and writes
 * them back in accept(), which OK reaches through the button box. The layer is held by reference,
 * so it must outlive the dialog. Vector layers get style and unique-value pages too, whose edits
 * accept() applies first.
 */
#include "app/controls/layer_properties_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/controls/unique_value_page.h"
#include "app/controls/vector_style_pages.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_abstract.h"

namespace {

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

LayerPropertiesDialog::LayerPropertiesDialog(TGIS_LayerAbstract& layer, QWidget* parent)
    : QDialog(parent), FLayer(layer) {
  setWindowTitle(tr("Layer Properties"));
  auto* tabs = new QTabWidget(this);
  tabs->setUsesScrollButtons(false);  // every page's tab in sight: the dialog widens to them
  auto* general = new QWidget(tabs);
  auto* form = new QFormLayout(general);
  auto* name = new QLabel(ToQ(layer.Name()), general);
  name->setObjectName("Name");
  form->addRow(tr("Name"), name);
  auto* path = new QLabel(ToQ(layer.Path()), general);
  path->setObjectName("Path");
  path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(tr("File"), path);
  FCaption = new QLineEdit(ToQ(layer.Caption()), general);
  FCaption->setObjectName("Caption");
  form->addRow(tr("Caption"), FCaption);
  FActive = new QCheckBox(tr("Visible"), general);
  FActive->setObjectName("Active");
  FActive->setChecked(layer.Active());
  form->addRow(QString(), FActive);
  FTransparency = new QSpinBox(general);
  FTransparency->setObjectName("Transparency");
  // The range must precede the value: a spin box starts at 0 to 99, so a transparency of 100 set
  // first would be cut to 99.
  FTransparency->setRange(0, 100);
  FTransparency->setSuffix(" %");
  FTransparency->setValue(layer.Transparency());
  form->addRow(tr("Transparency"), FTransparency);
  tabs->addTab(general, tr("General"));
  // For other layers both page pointers stay null, which accept() tests before using them.
  if (auto* vector = dynamic_cast<TGIS_LayerVector*>(&layer)) {
    FStyle = std::make_unique<VectorStylePages>(*vector, *tabs, *form);
    FUniqueValues = std::make_unique<UniqueValuePage>(*vector, *tabs);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

// Defined here, where the page classes are complete, because the unique_ptr members must delete
// them.
LayerPropertiesDialog::~LayerPropertiesDialog() = default;

// When the style pages' Apply() returns false, the dialog stays open and the caption, visibility
// and transparency are not written.
void LayerPropertiesDialog::accept() {
  // The main style first: the wizard's sections start from it.
  if (FStyle && !FStyle->Apply()) return;
  if (FUniqueValues) FUniqueValues->Apply();
  FLayer.SetCaption(FCaption->text().toStdString());
  if (FLayer.Active() != FActive->isChecked()) FLayer.SetActive(FActive->isChecked());
  FLayer.SetTransparency(FTransparency->value());
  QDialog::accept();
}
