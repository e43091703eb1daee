#pragma once

// The user's folders as the desktop names them. Each XDG variable counts only when it holds an
// absolute path; otherwise its documented default under the home folder is used.

#include <string>

namespace platform {

// $XDG_CONFIG_HOME or ~/.config: where programs keep their settings.
std::string ConfigHomeFolder();
// $XDG_STATE_HOME or ~/.local/state: state worth keeping between runs (window places).
std::string StateHomeFolder();
// The user's documents: the folder the desktop's user-dirs file names (as xdg-user-dir reads
// it), else $XDG_DOCUMENTS_DIR, else ~/Documents.
std::string DocumentsFolder();
// $XDG_RUNTIME_DIR, or the temporary folder when the session has none.
std::string RuntimeFolder();
// $HOME, or the password database's home folder when HOME is unset.
std::string HomeFolder();

}  // namespace platform
