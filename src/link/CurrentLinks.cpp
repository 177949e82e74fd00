/*
 * Defines the two current-link pointers, null until a scope publishes one.
 */
#include "link/CurrentLinks.h"

SerialPortParameter* CurrentSerialLink = nullptr;
NetworkPortParameter* CurrentNetworkLink = nullptr;
