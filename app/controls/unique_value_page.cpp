/*
 * Builds the wizard tab, searches a layer for the distinct values of the chosen field and turns
 * them into style sections on request. The constructor only reads the layer, to list its fields
 * and describe the classes it already has. Search keeps its result together with the field name,
 * and Apply hands both on, so the layer's sections stay as they are until Apply runs.
 */
#include "app/controls/unique_value_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

#include "foundation/field_info.h"
#include "vector/layer_vector.h"

namespace {

QString ToQ(const std::string& _text) { return QString::fromUtf8(_text.data(), _text.size()); }

}  // namespace

UniqueValuePage::UniqueValuePage(TGIS_LayerVector& _layer, QTabWidget& _tabs) : FLayer(_layer) {
  auto* page = new QWidget(&_tabs);
  auto* form = new QFormLayout(page);
  FField = new QComboBox(page);
  FField->setObjectName("UniqueField");
  for (const auto& field : FLayer.Fields())
    if (!field->Deleted() && !field->Hidden()) FField->addItem(ToQ(field->Name()));
  form->addRow(tr("Field"), FField);
  auto* search = new QPushButton(tr("Find Values"), page);
  search->setObjectName("UniqueSearch");
  // Without a listed field the button stays disabled, so Search is not started with an empty field
  // name.
  search->setEnabled(FField->count() > 0);
  // The lambda uses this object, so it must live as long as the button can be clicked.
  QObject::connect(search, &QPushButton::clicked, page, [this] { Search(); });
  form->addRow(QString(), search);
  FResult = new QLabel(page);
  FResult->setObjectName("UniqueResult");
  FResult->setWordWrap(true);
  FResult->setText(FField->count() > 0 ? tr("Each value found gets a colour of its own when the "
                                            "dialog is closed with OK.")
                                       : tr("The layer has no attribute fields."));
  // Reopened on a layer the wizard styled: its field and the classes it has now.
  if (const std::optional<CurrentUniqueClasses> current = CurrentUniqueValues(FLayer)) {
    // The index is -1 when the styled field is not among those listed; the box then keeps its
    // first entry, while the text below still names the styled field.
    const int index = FField->findText(ToQ(current->Field));
    if (index >= 0) FField->setCurrentIndex(index);
    QStringList captions;
    for (const std::string& caption : current->Captions) captions << ToQ(caption);
    FResult->setText((captions.size() == 1 ? tr("Now 1 class by %1: ")
                                           : tr("Now %1 classes by %2: ").arg(captions.size()))
                         .arg(ToQ(current->Field)) +
                     captions.join(", ") + "\n" + tr("Find Values and OK replace them."));
  }
  form->addRow(FResult);
  _tabs.addTab(page, tr("Unique Values"));
}

void UniqueValuePage::Search() {
  // Stored with the values so that picking another field afterwards, without a new search, cannot
  // pair these values with the wrong field.
  FFoundField = FField->currentText().toStdString();
  FFound = CollectUniqueValues(FLayer, FFoundField);
  QString text = tr("%n value(s) in ", nullptr, static_cast<int>(FFound->Values.size())) +
                 tr("%n shape(s) searched.", nullptr, FFound->ShapesSearched);
  if (FFound->StoppedAtValues)
    text += "\n" + tr("The search stopped at %1 values; shapes with further values keep the "
                      "main style.")
                       .arg(kUniqueValuesMax);
  if (FFound->StoppedAtShapes)
    text += "\n" + tr("The search stopped after %1 shapes; values met only beyond them keep the "
                      "main style.")
                       .arg(kUniqueValuesShapesMax);
  FResult->setText(text);
}

void UniqueValuePage::Apply() {
  // Without a search the existing sections stay. A search that found nothing still counts and
  // passes on an empty list.
  if (FFound) ApplyUniqueValues(FLayer, FFoundField, FFound->Values);
}
