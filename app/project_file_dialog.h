#pragma once

// The dialog in which the user names the file a project is saved in.

#include <string>

class QWidget;

// Opens on `start` (a folder, or a file in it) and returns the file chosen, with the project
// extension added when none was typed; empty when the user cancels.
std::string AskProjectSaveFile(QWidget* parent, const std::string& start);
