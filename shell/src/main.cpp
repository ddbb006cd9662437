/*
 * Entry point: passes the command line to shell::program_main and returns its exit code.
 */
#include "shell/src/shell.h"

int main(int argc, char** argv) { return shell::program_main(argc, argv); }
