// At its first attach the embedded Firebird engine looks for ICU by dlopen-ing hundreds of names
// (libicuuc.so.<version> for every version it knows, in several spellings), each a search
// through the library path. Qt has already loaded one ICU into the process, and that is the one
// that will be found in the end. This executable exports its own dlopen (see dlopen.list): a name
// of those two ICU libraries with a version other than the loaded major fails at once, with the
// real dlopen's own error; every other name goes to the real dlopen unchanged.
#include "IcuProbeFilter.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> filterEnabled{true};

using DlopenFunction = void* (*)(const char*, int);

DlopenFunction realDlopen()
{
    static const auto real = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
    return real;
}

// The major version of the libicuuc already loaded ("72" for libicuuc.so.72); empty when none.
const std::string& loadedIcuMajor()
{
    static const std::string major = [] {
        std::string found;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
                name = name ? name + 1 : info->dlpi_name;
                constexpr const char prefix[] = "libicuuc.so.";
                if (!name || std::strncmp(name, prefix, sizeof prefix - 1) != 0)
                    return 0;
                std::string version(name + sizeof prefix - 1);
                *static_cast<std::string*>(out) = version.substr(0, version.find('.'));
                return 1;
            },
            &found);
        return found;
    }();
    return major;
}

// Whether a name asks for libicuuc or libicui18n in a version other than the loaded one.
bool isOtherIcuVersion(const char* path)
{
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* version = nullptr;
    for (const char* prefix : {"libicuuc.so.", "libicui18n.so."})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            version = name + std::strlen(prefix);
    if (!version)
        return false;
    const std::string& major = loadedIcuMajor();
    if (major.empty())
        return false;
    const bool sameMajor = std::strncmp(version, major.c_str(), major.size()) == 0 &&
                           (version[major.size()] == '\0' || version[major.size()] == '.');
    return !sameMajor;
}

} // namespace

void setIcuProbeFilterEnabled(bool enabled)
{
    filterEnabled = enabled;
}

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* path, int flags)
{
    if (path && filterEnabled && isOtherIcuVersion(path)) {
        // An absolute name that does not exist: one failed open instead of a path search, and
        // dlerror() says what the caller expects from a missing library.
        const std::string missing =
            std::string("/nonexistent/") + (std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path);
        return realDlopen()(missing.c_str(), flags);
    }
    return realDlopen()(path, flags);
}
