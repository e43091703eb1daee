#include "app/layer_file_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString kLayerPattern = "*.tif *.jpg *.png *.shp *.dgn *.dxf *.dwg";

// The toolkit's own dialog, whose confirmation this one decides: the toolkit keeps its Open
// button disabled while the file-name box holds a pattern or a name of no file, so that
// confirming does nothing at all. Here the button stays enabled while the box holds text, and
// confirming applies the pattern or says that the file is missing.
class LayerFileDialog : public QFileDialog {
 public:
  LayerFileDialog(QWidget* parent, const QString& folder)
      : QFileDialog(parent, "Import New Layer/Layers", folder, kLayerPattern) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    FName = findChild<QLineEdit*>("fileNameEdit");
    if (auto* buttons = findChild<QDialogButtonBox*>("buttonBox"))
      FOpen = buttons->button(QDialogButtonBox::Open);
    if (FOpen == nullptr || FName == nullptr) return;
    // The toolkit sets the button at each change of the box, before this, and again when the
    // folder's files have been listed.
    connect(FName, &QLineEdit::textChanged, this, [this] { keepOpenEnabled(); });
    FOpen->installEventFilter(this);
  }

  void accept() override {
    const QString typed = FName != nullptr ? FName->text().trimmed() : QString();
    if (typed.contains('*') || typed.contains('?')) {
      setNameFilter(typed.split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts).join(' '));
      FName->clear();
      return;
    }
    // While the files of a new filter are being listed, the toolkit may take a name typed into
    // the box as the folder itself, which it would open instead of the file: then the name typed
    // is what is chosen.
    if (selectedFiles().contains(directory().absolutePath()))
      for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        if (view->selectionModel() != nullptr) view->selectionModel()->clearSelection();
    for (const QString& file : selectedFiles()) {
      if (QFileInfo::exists(file)) continue;
      QMessageBox::warning(this, windowTitle(),
                           QFileInfo(file).fileName() +
                               "\nFile not found.\nCheck the file name and try again.");
      return;
    }
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FOpen && event->type() == QEvent::EnabledChange) keepOpenEnabled();
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  void keepOpenEnabled() {
    if (!FOpen->isEnabled() && !FName->text().trimmed().isEmpty()) FOpen->setEnabled(true);
  }

  QLineEdit* FName = nullptr;
  QPushButton* FOpen = nullptr;
};

}  // namespace

std::vector<std::string> AskLayerFiles(QWidget* parent, const std::string& folder) {
  LayerFileDialog dialog(parent, QString::fromStdString(folder));
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(file.toStdString());
  return chosen;
}
