/*
 * Turns the refusals of ReadAdapterText into usage error texts; a value that is not refused gives
 * true and leaves `error` as it was.
 */
#include "cli/NetworkOption.h"

#include "download/ChoiceText.h"

namespace ondravel {

bool ReadNetworkOption(const std::string& value, LinkTarget* link, std::string* error) {
    switch (ReadAdapterText(value, link)) {
        case LinkTextError::NoAddress:
            *error = "--network needs the adapter's address, as in 192.168.1.20:34000";
            return false;
        // The message quotes link->Host, so it relies on the reader having stored the host before
        // it refuses.
        case LinkTextError::LeadingZero:
            *error = LeadingZeroText(link->Host);
            return false;
        case LinkTextError::BadAddress:
            *error = "--network: bad address '" + ShownText(value) +
                     "' (a numeric address as in 192.168.1.20, a host name, or [IPv6]:PORT)";
            return false;
        case LinkTextError::NoDevice:
        case LinkTextError::None:
            break;
    }
    return true;
}

}  // namespace ondravel
