/*
 * Turns the program's arguments into a SimCommand and supplies the help and version texts. Two
 * tables keyed by option name do most of the work: one for flags without a value, one for handlers
 * that check a value and store it. ParseSimCommandLine walks the arguments once from left to
 * right, deals with --tcp and --listen itself, then looks in the flag table and after that in the
 * value table. Results gather in a local SimCommand that reaches the caller only on success, so a
 * handler may store a value before it rejects it.
 */
#include "upssim/core/SimCommandLine.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "upssim/core/TcpTransport.h"

namespace ondravel {

namespace {

constexpr size_t kMaxSerialText = 16;  // the identification answer's serial number field

// Digits only, so a sign, a space or a hex prefix is refused. The limit of 10 characters is
// checked before strtol and is just enough for 4294967295, the largest seed; leading zeros count
// towards it, so 00000000001 fails. `value` is written even when the number then turns out to be
// out of range.
bool ParseNumber(const std::string& text, long low, long high, long* value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *value = std::strtol(text.c_str(), nullptr, 10);
    return *value >= low && *value <= high;
}

// Parses into a local first, so `value` keeps its old content on failure. The bounds are ints,
// which means a number that passes the check survives the cast unchanged.
bool ParseInt(const std::string& text, int low, int high, int* value) {
    long parsed = 0;
    if (!ParseNumber(text, low, high, &parsed)) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

// Splits at the first colon: 10:500 gives start 10 and end 500, while 1:2:3 fails because 2:3 is
// not all digits. The two indexes are not compared, so a start above the end is accepted. `start`
// may already be set when the end is refused.
bool ParseRing(const std::string& text, int* start, int* end) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && ParseInt(text.substr(0, colon), 0, 0xFFFF, start) &&
           ParseInt(text.substr(colon + 1), 0, 0xFFFF, end);
}

// Reads a comma-separated list, keeping order and duplicates: 3,1,3 gives three entries. An empty
// text is valid and gives an empty list. An empty item, as in 1,,2, fails in ParseInt.
bool ParseSlots(const std::string& text, std::vector<int>* slots) {
    slots->clear();
    size_t from = 0;
    while (from < text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        int slot = 0;
        if (!ParseInt(text.substr(from, comma - from), 0, 255, &slot)) {
            return false;
        }
        slots->push_back(slot);
        // After the last item this is one past the end of the text, which ends the loop.
        from = comma + 1;
    }
    // The loop cannot see a trailing comma: for 5, it stores 5, moves to position 2 and stops.
    // This check refuses that text.
    return text.empty() || text.back() != ',';
}

using ValueHandler = std::function<bool(const std::string&, SimCommand*)>;
using FlagHandler = std::function<void(SimCommand*)>;

// Built on the first call and kept for the life of the program. It must be returned by reference:
// the parser compares an iterator from one call with end() from another, and both have to belong
// to the same map.
const std::map<std::string, FlagHandler>& Flags() {
    static const std::map<std::string, FlagHandler> flags = {
        {"--pty", [](SimCommand* c) { c->pty = true; }},
        {"--paced", [](SimCommand* c) { c->options.paced = true; }},
        {"--no-version", [](SimCommand* c) { c->options.kazur.reportsVersion = false; }},
        {"--refuse-speed", [](SimCommand* c) { c->options.kazur.refuseSpeed = true; }},
        {"--silent-reset", [](SimCommand* c) { c->options.kazur.answersReset = false; }},
        {"--no-new-protocol", [](SimCommand* c) { c->options.vorne.newProtocol = false; }},
        {"--no-old-protocol", [](SimCommand* c) { c->options.vorne.oldProtocol = false; }},
        {"--quiet", [](SimCommand* c) { c->quiet = true; }},
        {"--help", [](SimCommand* c) { c->help = true; }},
        {"-h", [](SimCommand* c) { c->help = true; }},
        {"--version", [](SimCommand* c) { c->version = true; }},
    };
    return flags;
}

// Each handler returns false for a value it does not accept, and the parser then builds the error
// text from the name and the value. When an option is repeated, the later value replaces the
// earlier one, except for --fault and --listen-baud, which add to their collections.
const std::map<std::string, ValueHandler>& ValueOptions() {
    static const std::map<std::string, ValueHandler> options = {
        {"--personality",
         [](const std::string& v, SimCommand* c) {
             c->options.personality = v;
             return v == "kazur-block" || v == "kazur-memory" || v == "vorne";
         }},
        {"--fault",
         [](const std::string& v, SimCommand* c) {
             Fault fault;
             if (!ParseFault(v, &fault)) {
                 return false;
             }
             c->options.faults.push_back(fault);
             return true;
         }},
        {"--serial",
         [](const std::string& v, SimCommand* c) {
             c->options.kazur.serialNumber = v;
             return v.size() <= kMaxSerialText;
         }},
        {"--model-code",
         [](const std::string& v, SimCommand* c) {
             // The empty case is tested before the first character is taken; the size check below
             // then refuses it.
             c->options.kazur.modelCode = v.empty() ? 0 : v[0];
             return v.size() == 1;
         }},
        {"--event-blocks",
         [](const std::string& v, SimCommand* c) {
             return ParseInt(v, 0, 100000, &c->options.kazur.eventBlocks);
         }},
        {"--data-blocks", [](const std::string& v,
                             SimCommand* c) { return ParseInt(v, 0, 100000, &c->options.kazur.dataBlocks); }},
        {"--event-ring",
         [](const std::string& v, SimCommand* c) {
             return ParseRing(v, &c->options.kazur.eventStart, &c->options.kazur.eventEnd);
         }},
        {"--data-ring",
         [](const std::string& v, SimCommand* c) {
             return ParseRing(v, &c->options.kazur.dataStart, &c->options.kazur.dataEnd);
         }},
        {"--seed",
         [](const std::string& v, SimCommand* c) {
             // Goes through ParseNumber because seeds reach 0xFFFFFFFF, beyond what the int of
             // ParseInt holds. One seed serves both UPS configurations, whichever personality is
             // chosen.
             long seed = 0;
             if (!ParseNumber(v, 0, 0xFFFFFFFFL, &seed)) {
                 return false;
             }
             c->options.kazur.seed = c->options.vorne.seed = static_cast<unsigned>(seed);
             return true;
         }},
        {"--listen-baud",
         [](const std::string& v, SimCommand* c) {
             int baud = 0;
             if (!ParseInt(v, 1, 4000000, &baud)) {
                 return false;
             }
             c->options.kazur.listenBauds.insert(baud);
             return true;
         }},
        {"--ident",
         [](const std::string& v, SimCommand* c) {
             int ident = 0;
             // The upper bound keeps the cast to uint16_t below from cutting off bits.
             if (!ParseInt(v, 0, 0xFFFF, &ident)) {
                 return false;
             }
             c->options.vorne.identification = static_cast<uint16_t>(ident);
             return true;
         }},
        {"--slots",
         [](const std::string& v, SimCommand* c) { return ParseSlots(v, &c->options.vorne.slotIndexes); }},
        {"--exit-after-idle",
         [](const std::string& v, SimCommand* c) { return ParseInt(v, 1, 86400, &c->exitAfterIdle); }},
    };
    return options;
}

// Only decides whether the argument after --tcp belongs to it; the range is checked later. So
// --tcp 70000 takes the number and reports a bad port, while in --tcp --quiet the second word
// stays an option of its own.
bool IsPortText(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Stops at the first mistake and leaves `command` untouched then. --help and --version do not end
// the parsing early, so a bad option after them still fails.
bool ParseSimCommandLine(const std::vector<std::string>& args, SimCommand* command, std::string* error) {
    SimCommand parsed;
    bool listenBaudGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        const size_t equals = name.find('=');
        // Splits --name=value at the first equals sign, so --serial=A=B gives the value A=B. An
        // argument that does not begin with two dashes is left whole.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        if (name == "--tcp") {
            // The port is optional: taken when the next argument is a number.
            if (!inlineValue && i + 1 < args.size() && IsPortText(args[i + 1])) {
                value = args[++i];
                inlineValue = true;
            }
            // A bare --tcp keeps the default port 0. An empty inline value, --tcp=, counts as
            // given and is refused by ParseInt.
            parsed.tcp = true;
            if (inlineValue && !ParseInt(value, 0, 65535, &parsed.tcpPort)) {
                *error = "bad port for --tcp: " + value;
                return false;
            }
            continue;
        }
        if (name == "--listen") {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    *error = "missing value for --listen";
                    return false;
                }
                value = args[++i];
            }
            if (!IsLoopbackAddress(value)) {
                *error = "--listen takes a loopback address (127.0.0.0/8 or ::1): " + value;
                return false;
            }
            // Only the address is stored. TCP itself is switched on by --tcp, so --listen alone
            // still ends in the error after the loop.
            parsed.tcpAddress = value;
            continue;
        }
        const auto flag = Flags().find(name);
        // A flag written with a value, such as --pty=1, falls through to the value table, is not
        // found there and is reported as unknown.
        if (flag != Flags().end() && !inlineValue) {
            flag->second(&parsed);
            continue;
        }
        const auto option = ValueOptions().find(name);
        if (option == ValueOptions().end()) {
            *error = "unknown option: " + args[i];
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *error = "missing value for " + name;
                return false;
            }
            // The next argument is taken as it stands, even when it begins with dashes: --serial
            // --pty sets the serial number to --pty.
            value = args[++i];
        }
        // Must run before the handler inserts its speed. With --listen-baud 2400 --listen-baud
        // 9600 the first clears the default and the second only adds, leaving 2400 and 9600.
        if (name == "--listen-baud" && !listenBaudGiven) {
            parsed.options.kazur.listenBauds.clear();  // the first one replaces the default
            listenBaudGiven = true;
        }
        if (!option->second(value, &parsed)) {
            *error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    // At least one transport is required unless only help or version text is wanted.
    if (!parsed.help && !parsed.version && !parsed.pty && !parsed.tcp) {
        *error = "give --pty, --tcp [PORT] or both";
        return false;
    }
    *command = parsed;
    return true;
}

std::string SimUsage() {
    return "Usage: upssim [options] --pty [--tcp [PORT]]\n"
           "       upssim [options] --tcp [PORT]\n"
           "       upssim --help | --version\n"
           "A simulated UPS on a pseudo-terminal and/or a TCP port on loopback (the\n"
           "network adapter). When ready it prints \"PTY <device>\" and/or\n"
           "\"TCP <address> <port>\", one line each, and runs until SIGINT or SIGTERM.\n"
           "\n"
           "  --personality NAME     kazur-block (default), kazur-memory or vorne\n"
           "  --pty                  serve on a pseudo-terminal (open the printed device as\n"
           "                         the port)\n"
           "  --tcp [PORT]           serve on 127.0.0.1:PORT (default or 0: any free port)\n"
           "  --listen ADDRESS       the address --tcp serves on: 127.0.0.0/8 or ::1\n"
           "  --paced                pty answers take their wire time (10 bits a byte)\n"
           "  --fault N:KIND[:VALUE] fault at request N (numbered from 1); KIND: silence,\n"
           "                         corrupt, nak, length[:bytes], split[:bytes],\n"
           "                         disconnect, garbage; repeatable\n"
           "  --seed N               contents of records and memory\n"
           "  --quiet                no line per request on stderr\n"
           "  --exit-after-idle S    end after S seconds without a request\n"
           "KAZUR:\n"
           "  --serial TEXT          serial number (at most 16 characters)\n"
           "  --model-code C         model code character (default 1 block, 2 memory)\n"
           "  --event-blocks N       records of the block protocol: event blocks\n"
           "  --data-blocks N        and data blocks\n"
           "  --event-ring S:E       ring indexes of the memory protocol: event ring\n"
           "  --data-ring S:E        and data ring\n"
           "  --listen-baud B        a speed the UPS answers at until moved; repeatable\n"
           "                         (default 1200)\n"
           "  --no-version           no version answer (GE)\n"
           "  --refuse-speed         refuse speed changes (SB)\n"
           "  --silent-reset         no answer to the speed reset (SB back to 1200 baud)\n"
           "VORNE:\n"
           "  --ident N              identification number (0..65535)\n"
           "  --slots A,B,C          slot indexes of the 1st, 2nd, ... history answers\n"
           "  --no-new-protocol      refuse the new memory protocol\n"
           "  --no-old-protocol      refuse the old memory protocol\n";
}

std::string SimVersionText() {
    // Starting from a std::string makes the plus sign join the texts.
    return std::string("upssim - Version ") + ONDRAVEL_VERSION;
}

}  // namespace ondravel
