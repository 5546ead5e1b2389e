#include "application.h"

int main(int argc, char** argv) { return RunVantrel(argc, argv); }
