#include "link/SystemAdapterSockets.h"

namespace ondravel {

bool SystemAdapterSockets::StartLibrary(SocketLibraryInfo* info) {
    return StartSocketLibrary(info);
}

void SystemAdapterSockets::ReleaseLibrary() {
    ReleaseSocketLibrary();
}

void SystemAdapterSockets::LocalHostName(char* name, size_t size) {
    // The namespace has to be written out: inside the class the bare name finds this member first,
    // with the same parameters, and the call would recurse without end. The same holds for the
    // other calls qualified this way below.
    ondravel::LocalHostName(name, size);
}

bool SystemAdapterSockets::ResolveHostName(const char* name, uint32_t* address) {
    return ondravel::ResolveHostName(name, address);
}

intptr_t SystemAdapterSockets::OpenStream(char* error, size_t errorSize) {
    return OpenStreamSocket(error, errorSize);
}

int SystemAdapterSockets::BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) {
    return ondravel::BeginConnect(socket, address);
}

intptr_t SystemAdapterSockets::OpenStreamIpv6(char* error, size_t errorSize) {
    return OpenStreamSocketIpv6(error, errorSize);
}

int SystemAdapterSockets::BeginConnectIpv6(intptr_t socket, const uint8_t* address, uint16_t port) {
    return ondravel::BeginConnectIpv6(socket, address, port);
}

int SystemAdapterSockets::WaitConnected(intptr_t socket, int ms) {
    return ondravel::WaitConnected(socket, ms);
}

void SystemAdapterSockets::EndConnect(intptr_t socket) {
    ondravel::EndConnect(socket);
}

bool SystemAdapterSockets::Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs,
                                unsigned* error) {
    return SendOnSocket(socket, bytes, count, limitMs, error);
}

int SystemAdapterSockets::Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                                  Ipv4SocketAddress* source) {
    return ReceiveOnSocket(socket, buffer, capacity, limitMs, source);
}

bool SystemAdapterSockets::Close(intptr_t socket, bool shutDown) {
    return CloseSocket(socket, shutDown);
}

}  // namespace ondravel
