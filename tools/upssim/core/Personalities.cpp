/*
 * Builds the simulated UPS that the options name: two names share one class and differ only in its
 * memoryProtocol switch, while an unknown name gives null, which the caller must check.
 */
#include "upssim/core/Simulator.h"

namespace ondravel {

std::unique_ptr<UpsPersonality> MakePersonality(const SimOptions& options) {
    if (options.personality == "kazur-block" || options.personality == "kazur-memory") {
        KazurUpsConfig config = options.kazur;
        config.memoryProtocol = options.personality == "kazur-memory";
        return std::make_unique<KazurUps>(config);
    }
    if (options.personality == "vorne") {
        return std::make_unique<VorneUps>(options.vorne);
    }
    return nullptr;
}

}  // namespace ondravel
