#pragma once
// The seam between the models and the operating system. Each service the models need is an
// interface of its own header in platform/; the running process installs one Platform that holds
// an implementation of each (platform/linux in the app, platform/fake in tests).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <map>
#include <memory>
#include <typeindex>

namespace velmorix::platform {

/// The registry of platform services: one object per interface type, owned here.
class Platform {
public:
    Platform() = default;
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;
    virtual ~Platform();

    /// The service implementing interface T; a missing one is a programming error.
    template <class T>
    T &get() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        if (it == m_services.end())
            missing(typeid(T).name());
        return *static_cast<T *>(it->second.get());
    }
    template <class T>
    [[nodiscard]] bool has() const {
        return m_services.count(std::type_index(typeid(T))) != 0;
    }

    /// Registers (or replaces) the implementation of interface T.
    template <class T, class Impl>
    Impl &set(std::unique_ptr<Impl> impl) {
        static_assert(std::is_base_of_v<T, Impl>);
        Impl &ref = *impl;
        T *base = impl.release();
        m_services[std::type_index(typeid(T))] =
            std::shared_ptr<void>(base, [](void *p) { delete static_cast<T *>(p); });
        return ref;
    }

private:
    [[noreturn]] static void missing(const char *name);
    std::map<std::type_index, std::shared_ptr<void>> m_services;
};

/// Installs the process's platform; called once, before the first shared object is used.
void install(std::unique_ptr<Platform> platform);
/// The installed platform.
Platform &current();
[[nodiscard]] bool installed();

} // namespace velmorix::platform
