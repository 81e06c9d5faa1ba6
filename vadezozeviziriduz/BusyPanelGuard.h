// Hides the busy panel when the handler that showed it ends, also by an error,
// so a failed database call does not leave "busy" on screen.
#pragma once

#include "vadezozeviziriduz/Tfcontavtascontado.h"

class BusyPanelGuard {
public:
    BusyPanelGuard(Tfcontavtascontado& window, const std::string& text) : window_(window) {
        window_.ShowBusyPanel(text);
    }
    ~BusyPanelGuard() { window_.HideBusyPanel(); }
    BusyPanelGuard(const BusyPanelGuard&) = delete;
    BusyPanelGuard& operator=(const BusyPanelGuard&) = delete;

private:
    Tfcontavtascontado& window_;
};
