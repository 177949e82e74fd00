#pragma once
// The link objects of the running download, set by the procedure that creates them and used by the
// memory dump operations.

class SerialPortParameter;
class NetworkPortParameter;

extern SerialPortParameter* CurrentSerialLink;
extern NetworkPortParameter* CurrentNetworkLink;
