#pragma once
// SIGTERM, SIGINT and SIGHUP end the program with its usual clean-up, also while a message box is up.

namespace brisko {

// Installed before the video system starts (which then keeps its hands off them). A
// signal asks the windows to close, as a quit event; one that comes while nothing could act on
// it (no event loop, no box), or a second one, ends the process at once as the default would. A
// SIGHUP after a request is dropped: a closing terminal sends it twice. An ignored SIGHUP (nohup)
// stays ignored.
void InstallTerminationSignals();
// The signal that asked the program to end, or 0.
int TerminationSignal();

// A modal box, shown by a fresh process of this program so that a termination request can close it
// and the box never uses the program's display connection.
// False when no box could be shown (no display) or when a termination request closed it.
bool ShowMessageBox(const char* caption, const char* text, bool isError);

}  // namespace brisko
