/*
 * Passes the command line to SimMain, whose result becomes the exit status.
 */
#include "Sim.h"

int main(int argc, char** argv) { return SimMain(argc, argv); }
