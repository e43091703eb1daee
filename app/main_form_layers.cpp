// Files dropped on the main form become layers.

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/layer_panel.h"
#include "app/main_form.h"

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

// Entering or moving: a drag is welcome only when it brings at least one local file.
void TakeOnlyLocalFiles(QDropEvent* event) {
  if (LocalFiles(event->mimeData()).empty())
    event->ignore();
  else
    event->acceptProposedAction();
}

}  // namespace

void TCorvaxa::WMDropFiles(const std::vector<std::string>& files) {
  FPanel4->AddLayerFiles(files);
  raise();
  activateWindow();
}

void TCorvaxa::dragEnterEvent(QDragEnterEvent* event) { TakeOnlyLocalFiles(event); }

void TCorvaxa::dragMoveEvent(QDragMoveEvent* event) { TakeOnlyLocalFiles(event); }

void TCorvaxa::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = LocalFiles(event->mimeData());
  if (files.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  WMDropFiles(files);
}
