// Serial ports on Linux: USB and ACM adapters by their /dev names, with the stable names udev gives
// them under /dev/serial/by-id, and the /dev/ttyS ports that have a UART behind them. The kernel
// makes a ttyS node for every possible built-in port; sysfs tells the real ones by a port type other
// than 0 (unknown).

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/FileSystem.h"
#include "link/SerialPortList.h"

namespace ondravel {

namespace {

std::string DeviceRoot() {
    const char* value = std::getenv("ONDRAVEL_DEVICE_ROOT");
    return value != nullptr ? value : "";
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "ttyS" followed by digits only: the built-in port number.
bool BuiltInPortNumber(const std::string& name, long* number) {
    if (!StartsWith(name, "ttyS") || name.size() == 4 || name.size() > 8 ||
        name.find_first_not_of("0123456789", 4) != std::string::npos) {
        return false;
    }
    *number = std::strtol(name.c_str() + 4, nullptr, 10);
    return true;
}

bool HasUart(const std::string& root, const std::string& name) {
    std::ifstream type(root + "/sys/class/tty/" + name + "/type");
    int portType = 0;
    return type >> portType && portType != 0;
}

// The device a /dev/serial/by-id link points to, as a /dev path (the links are relative to their
// folder); empty when it is no link.
std::string LinkTarget(const std::string& root, const std::string& linkPath) {
    char target[4096];
    const ssize_t length = readlink((root + linkPath).c_str(), target, sizeof target - 1);
    if (length <= 0) {
        return "";
    }
    const std::string text(target, static_cast<size_t>(length));
    if (text[0] == '/') {
        return std::filesystem::path(text).lexically_normal().string();
    }
    return (std::filesystem::path("/dev/serial/by-id") / text).lexically_normal().string();
}

void AddDevices(const std::string& root, std::map<std::string, SerialPortEntry>* ports) {
    for (const std::string& name : FolderNames(root + "/dev")) {
        long number = 0;
        SerialPortEntry port;
        port.Device = "/dev/" + name;
        if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")) {
            (*ports)[port.Device] = port;
        } else if (BuiltInPortNumber(name, &number) && HasUart(root, name)) {
            port.ComName = "COM" + std::to_string(number + 1);
            (*ports)[port.Device] = port;
        }
    }
}

void AddStableNames(const std::string& root, std::map<std::string, SerialPortEntry>* ports) {
    const std::string folder = "/dev/serial/by-id/";
    for (const std::string& name : FolderNames(root + folder)) {
        const std::string device = LinkTarget(root, folder + name);
        if (device.empty() || !IsExistingFile(root + device)) {
            continue;
        }
        SerialPortEntry& port = (*ports)[device];
        port.Device = device;
        if (port.StableName.empty()) {
            port.StableName = folder + name;
        }
    }
}

}  // namespace

std::vector<SerialPortEntry> ListSerialPorts() {
    const std::string root = DeviceRoot();
    std::map<std::string, SerialPortEntry> found;
    AddDevices(root, &found);
    AddStableNames(root, &found);
    std::vector<SerialPortEntry> ports;
    for (auto& item : found) {
        item.second.MayOpen = IsReadWritable(root + item.first);
        ports.push_back(item.second);
    }
    return ports;
}

std::string SerialPortOpenPath(const std::string& listedPath) {
    return DeviceRoot() + listedPath;
}

}  // namespace ondravel
