#pragma once
// The program's start: the application object, the company list, the main
// window. Returns the exit code.
int runQuillary(int argc, char* argv[]);
