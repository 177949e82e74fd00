#pragma once

namespace ondravel {

// True when the first argument is exactly "-debug" (byte for byte); any other argument is ignored.
bool IsDebugArgument(int argc, char** argv);

}  // namespace ondravel
