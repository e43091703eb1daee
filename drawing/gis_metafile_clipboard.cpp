// The metafile on the system clipboard: EMF under its MIME type, next to the picture that
// programs without a metafile reader paste.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "drawing/gis_metafile.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"

namespace {

// Loading prefers this type and asks for WMF when the clipboard does not offer it.
constexpr const char* kEmfMime = "image/x-emf";
constexpr const char* kWmfMime = "image/x-wmf";

}  // namespace

// Without a metafile the clipboard keeps its present contents.
void TGIS_Metafile::SaveToClipboardFormat() {
  if (!FMetafile) return;
  std::vector<std::uint8_t> emf;
  SaveToStream(emf);
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto data = std::make_unique<QMimeData>();
  // QByteArray copies the bytes, so the local vector may go out of scope.
  data->setData(kEmfMime, QByteArray(reinterpret_cast<const char*>(emf.data()),
                                     static_cast<qsizetype>(emf.size())));
  // RGB32 has no transparency, so the picture is rendered on white first.
  const QImage picture = FMetafile->Rendered(Qt::white);
  if (!picture.isNull()) data->setImageData(picture.convertToFormat(QImage::Format_RGB32));
  // The clipboard takes ownership, and both formats must sit in one object because each call
  // replaces the whole contents.
  clipboard->setMimeData(data.release());
}

void TGIS_Metafile::LoadFromClipboardFormat() {
  if (!FMetafile) return;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  QByteArray bytes;
  if (data) bytes = data->data(data->hasFormat(kEmfMime) ? kEmfMime : kWmfMime);
  if (!Take(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()))))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), "", 0);
  // Reached after a successful load: the metafile no longer comes from a named file.
  FPath.clear();
}
