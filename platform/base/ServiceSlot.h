#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/base/Error.h"

namespace tessavo::platform {

// Holds the process-wide implementation of one platform service: made at the first use, by the
// service's own default or by the backend the session chose (platform/session), or a
// replacement (a recording or scripted one) that a test installed.
template <class Interface>
class ServiceSlot {
public:
    using Factory = std::unique_ptr<Interface> (*)();

    // A slot whose backend the session chooses; it has none until then.
    ServiceSlot() = default;
    explicit ServiceSlot(Factory makeDefault) : makeDefault_(makeDefault) {}

    Interface& get() {
        if (!instance_) {
            if (!makeDefault_) throw Error(std::string("no backend was chosen for a service of the desktop"));
            instance_ = makeDefault_();
        }
        return *instance_;
    }

    // How the implementation is made from now on where none is held.
    void choose(Factory makeDefault) { makeDefault_ = makeDefault; }

    // Installs a replacement (nullptr brings back the default) and returns the previous one.
    std::unique_ptr<Interface> install(std::unique_ptr<Interface> replacement) {
        return std::exchange(instance_, std::move(replacement));
    }

private:
    Factory makeDefault_ = nullptr;
    std::unique_ptr<Interface> instance_;
};

}  // namespace tessavo::platform
