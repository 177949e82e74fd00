/*
 * Builds the fake device tree in a temporary folder and publishes its root through an environment
 * variable. That variable belongs to the whole process, so trees alive at the same time would
 * share it.
 */
#include "FakeDeviceTree.h"

#include <cstdlib>
#include <filesystem>

namespace ondravel {

FakeDeviceTree::FakeDeviceTree() {
    std::filesystem::create_directories(temp_.File("dev/serial/by-id"));
    std::filesystem::create_directories(temp_.File("sys/class/tty"));
    setenv("ONDRAVEL_DEVICE_ROOT", Root().c_str(), 1);
}

FakeDeviceTree::~FakeDeviceTree() {
    unsetenv("ONDRAVEL_DEVICE_ROOT");
}

void FakeDeviceTree::AddDevice(const std::string& name) {
    WriteFile(temp_.File("dev/" + name), "");
}

void FakeDeviceTree::AddBuiltInPort(const std::string& name, int uartType) {
    AddDevice(name);
    std::filesystem::create_directories(temp_.File("sys/class/tty/" + name));
    WriteFile(temp_.File("sys/class/tty/" + name + "/type"), std::to_string(uartType) + "\n");
}

void FakeDeviceTree::AddStableName(const std::string& name, const std::string& target) {
    // The link resolves from its own folder: "../../" climbs from dev/serial/by-id to dev, so
    // target "ttyUSB0" means dev/ttyUSB0.
    std::filesystem::create_symlink("../../" + target, temp_.File("dev/serial/by-id/" + name));
}

}  // namespace ondravel
