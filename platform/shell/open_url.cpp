/*
 * Parses the address strictly as a URL and passes it to the desktop only when valid.
 */
#include "platform/shell/open_url.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool OpenUrl(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace platform
