/*
 * Hands the command line to App::Main and returns its result.
 */
#include "platform/app/App.h"

int main(int argc, char** argv) { return sky::App::Main(argc, argv); }
