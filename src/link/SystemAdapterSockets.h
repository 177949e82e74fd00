/*
 * Lets code written against the AdapterSockets interface work on real sockets, through overrides
 * that only forward.
 */
#pragma once
// The machine's own sockets (AdapterSockets.h): the platform's functions of NetworkPortParameter.h,
// in NetworkPortParameter_<platform>.cpp.

#include "link/AdapterSockets.h"

namespace ondravel {

// Declares no fields, so no call here remembers an earlier one.
class SystemAdapterSockets : public AdapterSockets {
  public:
    bool StartLibrary(SocketLibraryInfo* info) override;
    void ReleaseLibrary() override;
    void LocalHostName(char* name, size_t size) override;
    bool ResolveHostName(const char* name, uint32_t* address) override;
    // The handle is returned without being recorded, so the caller must keep it, pass it to the
    // later calls and hand it to Close itself.
    intptr_t OpenStream(char* error, size_t errorSize) override;
    int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) override;
    int WaitConnected(intptr_t socket, int ms) override;
    void EndConnect(intptr_t socket) override;
    bool Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) override;
    int Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                Ipv4SocketAddress* source) override;
    bool Close(intptr_t socket, bool shutDown) override;
};

}  // namespace ondravel
