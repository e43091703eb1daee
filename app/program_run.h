#pragma once

// The program's run from start to end: one copy at a time, the program's folders, the forms and
// the message loop, which ends when the main form closes.

#include <string>

#include "app/program_folders.h"

class QApplication;

// The lock file "Corvaxa_Mutex" in `runtimeFolder` keeps a second copy out; it is held until the
// function returns. Returns the program's exit code: 1 when another copy runs or a folder could
// not be made.
int RunProgram(QApplication& application, const std::string& runtimeFolder,
               const ProgramFolders& folders);
