#pragma once
// The platform of the keyring tests: the real Secret Service backend, fakes for the rest.

#include "platform/clock.h"
#include "platform/fake/fakeplatform.h"
#include "platform/linux/secretkeyring.h"

namespace velmorix::test {

inline void installKeyringPlatform() {
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::System>(std::make_unique<platform::FakeSystem>());
    p->set<platform::Keyring>(std::make_unique<platform::SecretKeyring>());
    p->set<platform::Sounds>(std::make_unique<platform::FakeSounds>());
    platform::install(std::move(p));
}

} // namespace velmorix::test
