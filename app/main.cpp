/*
 * Passes the arguments and standard streams to RunCommandLine and returns its status.
 */
#include <iostream>

#include "app/command_line.h"

int main(int argc, char** argv) {
    return volley::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr);
}
