// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the window where there is no display, such as a gateway reached over SSH. Qt
// would end the process there with a fatal message about platform plugins and a core dump;
// this says in one line what is missing and what to use instead, and exits with status 1.
#pragma once

namespace quorrel {

class DisplayCheck {
public:
    // From now until Done, Qt's messages are held back, and a fatal one (the platform
    // plugin found no display) ends the process with the one line and status 1.
    DisplayCheck();
    // Passes the held messages on to the handler that was in place, which takes over again.
    ~DisplayCheck();
    void Done();

    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

private:
    bool done_ = false;
};

}  // namespace quorrel
