#pragma once

// The modal dialog in which the user picks a coordinate system: a geographic and a projected
// page listing the registries' systems by friendly name, and a filter box that keeps the rows
// holding its text (letter case ignored) on both pages. It opens with the keyboard in the filter:
// what is typed filters at once, the arrow keys move through the shown page's rows and Return
// picks the row they reached.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;
class TGIS_CSCoordinateSystem;

class CoordinateSystemPicker : public QDialog {
 public:
  enum class Page { Geographic = 0, Projected = 1 };

  explicit CoordinateSystemPicker(QWidget* owner);

  // The page shown when the dialog opens on the unknown system.
  void SelectPage(Page page);
  // Opens on `current` (its page, its row selected) and waits for the user: true when a system
  // was accepted; CS() then gives it.
  bool Execute(TGIS_CSCoordinateSystem* current);
  TGIS_CSCoordinateSystem* CS() const { return FPicked; }

  void SetFilter(const QString& text);
  // Shows the page listing the code and selects its row; false when no page lists it.
  bool SelectEPSG(int code);
  // The code of the selected row of the shown page; 0 when none is selected.
  int SelectedEPSG() const;
  // Rows of a page that the filter leaves visible.
  int VisibleCount(Page page) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillLists();
  void Pick();
  // The code of the one row the filter leaves on the shown page, or, when that page shows none,
  // on the other; 0 when no single row remains.
  int OnlyVisibleEPSG() const;

  QTabWidget* FPages;
  QListWidget* FLists[2];
  QLineEdit* FFilter;
  TGIS_CSCoordinateSystem* FPicked = nullptr;
  bool FFilled = false;
};
