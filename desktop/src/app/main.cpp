// The program's entry point: the arguments as texts, then the program on a thread with a
// worker's stack (the self-test and the question reader solve on it).
#include "app/app.hpp"
#include "compute/compute.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return vel::desk::run_with_worker_stack([&] { return vel::desk::velmor_main(args); });
}
