#pragma once

// The point list ("Point List"): the target points with a check box each (drawn or not) and
// several rows selectable, the details of the point of the current (highlighted) row, renaming
// it, deleting the selected points with the Delete key, centring the chart on a point, and
// Escape to close. The form owns the program's point list; the main form draws the points and
// moves the chart through the two callbacks. Its controls are made when it is first shown or its
// rows are first asked for: the program starts with the list hidden.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/target_point.h"

class ExitLineEdit;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TPtListFrm : public QWidget {
 public:
  explicit TPtListFrm(QWidget* parent = nullptr);

  // Makes the controls before the form first shows.
  void setVisible(bool visible) override;

  std::vector<tPointObj>& PointList() { return FPointList; }
  const std::vector<tPointObj>& PointList() const { return FPointList; }
  // The point whose details are shown: the current row's; none until a row is current and after
  // it is deleted.
  const tPointObj* CurPoint() const;

  // Shows the form; `fromAddButton` when the main form's add button made it visible (the add
  // handler selects the new point itself).
  void FormShow(bool fromAddButton);
  // Rows from the list, in its order, each checked when its point is drawn.
  void Refresh_List();
  // Selects row `row` alone and makes it the current row.
  void SelectRow(int row);

  // Handlers; each does nothing when no row is current or selected.
  void JvCheckListBox1Click();
  void Edit1Exit();
  void JvCheckListBox1ClickCheck(int row);
  void JvCheckListBox1KeyDown(int key);
  void BitBtn1Click();
  void BitBtn2Click();

  // Draws the points on the chart again.
  std::function<void()> OnPlot;
  // Centres the chart on a point.
  std::function<void(const tPointObj&)> OnCentre;
  // Degree notation and decimals of the details.
  std::function<int()> DegFormat;
  std::function<int()> NumPrecision;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The list of rows, the controls made on first use.
  QListWidget& List();
  void MakeControls();
  void Plot();
  void ClearDetails();

  std::vector<tPointObj> FPointList;
  std::optional<std::size_t> FCurPoint;
  bool FFilling = false;

  QListWidget* FList = nullptr;  // JvCheckListBox1
  ExitLineEdit* FEdit1 = nullptr;
  QLineEdit* FEdit2 = nullptr;
  QLineEdit* FEdit3 = nullptr;
  QLineEdit* FEdit4 = nullptr;
  QLineEdit* FEdit5 = nullptr;
  QPushButton* FBitBtn1 = nullptr;
  QPushButton* FBitBtn2 = nullptr;
};
