/*
 * Gives the simulator a raw, non-blocking pseudo-terminal master and sorts the outcome of a read
 * into data, nothing yet or no client. Open builds the master, Read then appends to the caller's
 * buffer or sets the rest period that Listening checks, and LineBaud translates the client's speed
 * setting through BaudOfSpeed.
 */
#include "upssim/core/PtyTransport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ondravel {

namespace {

// How long to rest after finding no slave open before looking again.
constexpr auto kNoClientRest = std::chrono::milliseconds(5);

}  // namespace

int BaudOfSpeed(unsigned speed) {
    // Termios speed constants are codes that need not equal their baud number, so they are looked
    // up; B0 has no row and falls through to 0.
    static const std::pair<speed_t, int> kSpeeds[] = {
        {B50, 50},         {B75, 75},         {B110, 110},         {B134, 134},         {B150, 150},
        {B200, 200},       {B300, 300},       {B600, 600},         {B1200, 1200},       {B1800, 1800},
        {B2400, 2400},     {B4800, 4800},     {B9600, 9600},       {B19200, 19200},     {B38400, 38400},
        {B57600, 57600},   {B115200, 115200}, {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
        {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000}, {B2000000, 2000000}, {B4000000, 4000000},
    };
    for (const auto& entry : kSpeeds) {
        if (entry.first == speed) {
            return entry.second;
        }
    }
    return 0;
}

PtyTransport::~PtyTransport() {
    Close();
}

bool PtyTransport::Open() {
    Close();
    // O_NONBLOCK makes a read with nothing waiting return EAGAIN instead of stalling the calling
    // thread.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        return false;
    }
    char name[128];
    termios settings{};
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0 ||
        tcgetattr(master, &settings) != 0) {
        close(master);
        return false;
    }
    cfmakeraw(&settings);
    if (tcsetattr(master, TCSANOW, &settings) != 0) {
        close(master);
        return false;
    }
    // Members are set only after every step has worked, so a failed Open leaves the object closed.
    // Resetting resume_ drops a rest left over from an earlier master.
    master_ = master;
    path_ = name;
    resume_ = Clock::time_point{};
    return true;
}

void PtyTransport::Close() {
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    path_.clear();
}

PtyTransport::ReadResult PtyTransport::Read(Bytes* bytes) {
    uint8_t buffer[4096];
    // One call takes at most 4096 bytes; the remainder keeps the descriptor readable for the next
    // poll.
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
        return ReadResult::Data;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return ReadResult::Nothing;
    }
    // EIO (or end of file): no slave is open. Bytes written before the client closed were read
    // above, so nothing is lost; rest, then look for the next opener.
    resume_ = Clock::now() + kNoClientRest;
    return ReadResult::NoClient;
}

int PtyTransport::LineBaud() const {
    termios settings{};
    if (master_ < 0 || tcgetattr(master_, &settings) != 0) {
        return 0;
    }
    return BaudOfSpeed(cfgetospeed(&settings));
}

}  // namespace ondravel
