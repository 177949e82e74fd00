// wm_delete_window [--sync] WINDOW: sends the window's owner the close request that a window manager
// sends (a WM_PROTOCOLS client message with WM_DELETE_WINDOW), then waits for two _NET_WM_PING round
// trips with the owner, so that when it returns the owner has handled the request and everything sent
// to it before. --sync: the round trips only. WINDOW is a window id in decimal or 0x hexadecimal.
// Exit codes: 0 handled; 1 no answer to a ping within 10 s, or the window is gone; 2 usage or no display.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool windowGone = false;

int OnXError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        windowGone = true;
    }
    return 0;
}

void SendProtocolMessage(Display* display, Window window, Atom protocol) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(protocol);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window);
    // No event mask: the message goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// A ping, and its answer: the owner sends the message back to the root window.
bool PingRoundTrip(Display* display, Window window) {
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    SendProtocolMessage(display, window, ping);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!windowGone) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                static_cast<Window>(event.xclient.data.l[2]) == window) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count() < 100 ? left.count() : 100));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool syncOnly = argc == 3 && std::strcmp(argv[1], "--sync") == 0;
    if (argc != 2 && !syncOnly) {
        std::fprintf(stderr, "usage: wm_delete_window [--sync] WINDOW\n");
        return 2;
    }
    const char* const id = argv[argc - 1];
    char* end = nullptr;
    const Window window = std::strtoul(id, &end, 0);
    if (end == id || *end != '\0' || window == 0) {
        std::fprintf(stderr, "wm_delete_window: not a window id: %s\n", id);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wm_delete_window: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(OnXError);
    // The answers to pings go to the root window, to the clients that select its structure events.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);

    if (!syncOnly) {
        SendProtocolMessage(display, window, XInternAtom(display, "WM_DELETE_WINDOW", False));
    }
    // The first answer: what was sent before has been read; the second: the owner's event loop has
    // gone round once more, so the close event a request made has been delivered.
    const bool answered = PingRoundTrip(display, window) && PingRoundTrip(display, window);
    XCloseDisplay(display);
    if (windowGone) {
        std::fprintf(stderr, "wm_delete_window: window %s is gone\n", id);
        return 1;
    }
    if (!answered) {
        std::fprintf(stderr, "wm_delete_window: no answer to a ping from window %s\n", id);
        return 1;
    }
    return 0;
}
