#include "cli/CommandLine.h"

#include <iostream>

int main(int argc, char* argv[])
{
    return parquo::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
