#include <time.h>

#include "base/LocalTime.h"

namespace ondravel {

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
}

}  // namespace ondravel
