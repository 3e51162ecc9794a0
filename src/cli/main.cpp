/*
 * Hands the arguments to runApplication, whose result is the exit status.
 */
#include "cli/Application.h"

int main(int argc, char** argv) {
  return qw::runApplication(argc, argv);
}
