// The sockets library counts its starts for the whole process. A link releases only the starts it
// made, however often its owner cleans up: the downloads running beside it keep their library.

#include <gtest/gtest.h>
#include <winsock2.h>

#include "link/NetworkPortParameter.h"
#include "link/SystemEnvironment.h"

namespace ondravel {

namespace {

// True while the process's sockets library is started: a socket can be made.
bool LibraryStarted() {
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (probe == INVALID_SOCKET) {
        return false;
    }
    closesocket(probe);
    return true;
}

TEST(SocketLibraryCount, ALinkReleasesOnlyItsOwnStart) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);  // another download's start
    {
        SystemLinkEnvironment machine;
        NetworkPortParameter link{ProcessTrace(), machine};
        ASSERT_EQ(link.Startup(), 0);
        link.Close();    // releases the link's start
        link.Cleanup();  // the further clean-up of the procedures: nothing left to release
        link.Cleanup();
    }
    EXPECT_TRUE(LibraryStarted());
    WSACleanup();
}

}  // namespace

}  // namespace ondravel
