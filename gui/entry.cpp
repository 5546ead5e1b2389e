#include "main.h"

int main(int argc, char** argv) { return RunVantrel(argc, argv); }
