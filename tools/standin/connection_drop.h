#pragma once

// Shuts down the accepted connection between the two ports, so that the client receives no reply
// at all. httplib does not hand its handlers the socket, so it is found among the process's
// descriptors by its addresses.
bool dropConnection(int localPort, int remotePort);
