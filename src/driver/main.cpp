/*
 * Hands the command line to run; should that return, the status is 0.
 */
#include "driver/run.h"

int main(int argc, char** argv) { rpkt::run(argc, argv); }
