#pragma once

#include <QWidget>

class QMenu;

// Which scroll bars a control shows beside its client area.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// Whether a control draws a frame around its client area.
enum TBorderStyle { bsNone, bsSingle };

// The base of the program's own window controls: a widget placed on its owner. Its popup menu
// (kept by the caller) opens where the right button is released, or at the menu key.
class TGIS_BaseControl : public QWidget {
 public:
  explicit TGIS_BaseControl(QWidget* _owner);

  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* _menu) { FPopupMenu = _menu; }

 protected:
  void mouseReleaseEvent(QMouseEvent* _event) override;
  void contextMenuEvent(QContextMenuEvent* _event) override;

 private:
  QMenu* FPopupMenu = nullptr;
};
