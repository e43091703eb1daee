#pragma once

// The style dialog's unique-value wizard page: the user picks a field and lets the wizard look
// up its values; accepting the dialog then gives each value a style section of its own colour.

#include <QCoreApplication>
#include <optional>
#include <string>

#include "app/controls/unique_value_styles.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;
class TGIS_LayerVector;

class UniqueValuePage {
  Q_DECLARE_TR_FUNCTIONS(UniqueValuePage)

 public:
  UniqueValuePage(TGIS_LayerVector& _layer, QTabWidget& _tabs);

  // Writes the sections of the values found, when the user let the wizard search.
  void Apply();

 private:
  void Search();

  TGIS_LayerVector& FLayer;
  QComboBox* FField;
  QLabel* FResult;
  std::string FFoundField;
  std::optional<UniqueValues> FFound;
};
