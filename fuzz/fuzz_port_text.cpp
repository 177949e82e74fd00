// The port texts typed by the user: ParseDecimalInteger against a plain reading of the same rule
// (optional sign, decimal digits, a 32-bit value), the serial port choice and the network link's port
// and address.
//
// Input: the port list's selection (1 byte), then the port text, a zero byte and the address text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "download/DownloadContext.h"
#include "download/LinkTarget.h"
#include "link/LinkChoices.h"
#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "support/FuzzUi.h"

using namespace ondravel;

namespace {

// The rule written out the long way: digits only after an optional sign, value within 32 bits.
bool ReferenceParse(const std::string& text, long* value) {
    size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size()) {
        return false;
    }
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        if (result <= 10000000000LL) {
            result = result * 10 + (text[i] - '0');
        }
    }
    if (!text.empty() && text[0] == '-') {
        result = -result;
    }
    if (result > INT32_MAX || result < INT32_MIN) {
        return false;
    }
    *value = static_cast<long>(result);
    return true;
}

void CheckParse(const std::string& text) {
    long parsed = 0;
    long expected = 0;
    const bool ok = ParseDecimalInteger(text, &parsed);
    if (ok != ReferenceParse(text, &expected) || (ok && parsed != expected)) {
        std::abort();
    }
}

void CheckNetworkLink(const std::string& port, const std::string& address) {
    const LinkTarget target = AdapterTarget(address, port);
    FuzzUi ui;
    SystemLinkEnvironment machine;  // the link is never opened
    NetworkPortParameter link{ProcessTrace(), machine};
    const bool ok = CheckLinkTarget(target, LinkWay::Network, ui);
    if (ok) {
        SetNetworkLink(target, &link);
    }
    if (ok != ui.boxes.empty() || strnlen(link.IpAddress, sizeof link.IpAddress) >= sizeof link.IpAddress ||
        (ok && std::string(link.IpAddress) != address)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t zero = rest.find('\0');
    const std::string port = rest.substr(0, zero);
    const std::string address = zero == std::string::npos ? std::string() : rest.substr(zero + 1);

    CheckParse(port);
    const LinkTarget serial = SerialListTarget(static_cast<int8_t>(data[0]), port);
    SerialDevicePath(serial);
    SerialPortLine(serial);
    SamePortKey(serial);
    LinkTarget typed;
    ReadLinkText(port, &typed);
    SamePortKey(typed);
    CheckNetworkLink(port, address);
    return 0;
}
