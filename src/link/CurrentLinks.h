#pragma once
// The link objects of the running download, set by the procedure that creates them and used by the
// memory dump operations.

class SerialPortParameter;
class NetworkPortParameter;

extern SerialPortParameter* CurrentSerialLink;
extern NetworkPortParameter* CurrentNetworkLink;

// Publishes a procedure's link object as the current link for as long as that object lives.
template <typename Link>
class CurrentLinkScope {
  public:
    CurrentLinkScope(Link*& current, Link* link) : current_(current) { current_ = link; }
    ~CurrentLinkScope() { current_ = nullptr; }
    CurrentLinkScope(const CurrentLinkScope&) = delete;
    CurrentLinkScope& operator=(const CurrentLinkScope&) = delete;

  private:
    Link*& current_;
};
