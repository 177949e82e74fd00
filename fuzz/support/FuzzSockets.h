#pragma once
// The in-memory sockets of a network link (upssim/core/InMemorySockets.h) with a host of the fuzz
// target's own: the host's name is fixed and names resolve without the system's resolver. The network
// link looks the adapter's address up before every request; the system's look-up (files read and
// stated, buffers allocated under the sanitizers) would cost more than the whole exchange.

#include <memory>

#include "link/AdapterSockets.h"

namespace ondravel {

class FuzzSockets : public AdapterSockets {
  public:
    explicit FuzzSockets(std::unique_ptr<AdapterSockets> inner) : inner_(std::move(inner)) {}

    bool StartLibrary(SocketLibraryInfo* info) override { return inner_->StartLibrary(info); }
    void ReleaseLibrary() override { inner_->ReleaseLibrary(); }
    // "fuzz-host".
    void LocalHostName(char* name, size_t size) override;
    // Dotted numbers as they stand, the host's own name as 127.0.0.1; nothing else resolves.
    bool ResolveHostName(const char* name, uint32_t* address) override;
    intptr_t OpenStream(char* error, size_t errorSize) override {
        return inner_->OpenStream(error, errorSize);
    }
    int BeginConnect(intptr_t socket, const Ipv4SocketAddress& address) override {
        return inner_->BeginConnect(socket, address);
    }
    int WaitConnected(intptr_t socket, int ms) override { return inner_->WaitConnected(socket, ms); }
    void EndConnect(intptr_t socket) override { inner_->EndConnect(socket); }
    bool Send(intptr_t socket, const uint8_t* bytes, int count, int limitMs, unsigned* error) override {
        return inner_->Send(socket, bytes, count, limitMs, error);
    }
    int Receive(intptr_t socket, uint8_t* buffer, int capacity, int limitMs,
                Ipv4SocketAddress* source) override {
        return inner_->Receive(socket, buffer, capacity, limitMs, source);
    }
    bool Close(intptr_t socket, bool shutDown) override { return inner_->Close(socket, shutDown); }

  private:
    std::unique_ptr<AdapterSockets> inner_;
};

}  // namespace ondravel
