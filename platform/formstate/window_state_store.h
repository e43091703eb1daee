#pragma once

// Keeps each window's place, size and state (normal, minimised, maximised) between runs, one
// ini section per window. Places are those of the window's normal state, so a maximised window
// comes back maximised and returns to its old place when restored.

#include <string>

class QWidget;

namespace platform {

class WindowStateStore {
 public:
  explicit WindowStateStore(std::string path) : FPath(std::move(path)) {}

  const std::string& FileName() const { return FPath; }
  void SetFileName(std::string path) { FPath = std::move(path); }

  // Writes the window's state into its section; raises std::runtime_error when the file cannot
  // be written.
  void Save(const QWidget& window, const std::string& section) const;
  // Gives the window the stored state; nothing when the file or the section is missing. Call it
  // before the window is shown.
  void Restore(QWidget& window, const std::string& section) const;

 private:
  std::string FPath;
};

}  // namespace platform
