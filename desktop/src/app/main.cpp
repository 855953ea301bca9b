// The program's entry point: the arguments as texts, then the program.
#include "app/app.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return vel::desk::velmor_main(args);
}
