#pragma once

// A check tool that must not load the drawing toolkit hands the work that needs it to a tool of
// its own beside it, which links the toolkit.

// Replaces this process with the executable `_name` in this executable's folder, run with
// `_argv` (the caller's own arguments); returns only when it cannot be started: 2, after
// "<_caller>: cannot start <path> for <_purpose>" on standard error.
int RunSiblingTool(const char* _name, char** _argv, const char* _caller, const char* _purpose);
