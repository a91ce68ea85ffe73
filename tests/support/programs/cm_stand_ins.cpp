// cm_stand_ins ADDRESS:BEHAVIOUR[:DELAY_MS] ...: runs one stand-in CM for each argument
// (BEHAVIOUR answer, silent, other or closed; see cm_stand_in.h), prints the endpoint of each,
// one a line in argument order, and keeps them until its standard input ends. For demos and
// screenshots with figures in the region list.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/cm_stand_in.h"

using zandrel::test_support::CmBehaviour;
using zandrel::test_support::StandInCm;

int main(int argc, char** argv) {
    std::vector<std::unique_ptr<StandInCm>> cms;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t first = argument.find(':');
        const size_t second = argument.find(':', first + 1);
        const std::string address = argument.substr(0, first);
        const std::string name = argument.substr(first + 1, second - first - 1);
        const DWORD delay = second == std::string::npos
                                ? 0
                                : static_cast<DWORD>(std::atoi(argument.c_str() + second + 1));
        CmBehaviour behaviour = CmBehaviour::kAnswer;
        if (name == "silent") {
            behaviour = CmBehaviour::kSilent;
        } else if (name == "other") {
            behaviour = CmBehaviour::kOtherBytes;
        } else if (name == "closed") {
            behaviour = CmBehaviour::kClosed;
        }
        cms.push_back(StandInCm::Start(address.c_str(), behaviour, delay));
        if (!cms.back()) {
            std::fprintf(stderr, "no stand-in for %s\n", argument.c_str());
            return 1;
        }
        std::printf("%s\n", cms.back()->Endpoint().c_str());
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
