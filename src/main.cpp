/*
 * Starts the program through tarnix_main, whose result becomes the exit status.
 */
#include "model/program.h"

int main(int argc, char** argv) { return tarnix_main(argc, argv); }
