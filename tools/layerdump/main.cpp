// layerdump: see tools/layerdump/layerdump_run.cpp.
#include "tools/layerdump/layerdump_run.h"

// Passes a null window search; Run's result is the exit code.
int main(int argc, char** argv) { return layerdump::Run(argc, argv, nullptr); }
