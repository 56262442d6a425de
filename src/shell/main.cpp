// KELM: the desktop program.
#include "shell/KelmRuntime.h"

int main(int argc, char** argv) { return RunKelm(argc, argv); }
