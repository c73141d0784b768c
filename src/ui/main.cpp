/*
 * Passes the process arguments on and returns the result as exit code.
 */
#include "ui/application.h"

int main(int argc, char** argv) {
  return quillhaven::RunDesktopProgram(argc, argv);
}
