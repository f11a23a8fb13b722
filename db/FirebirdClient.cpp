#include "FirebirdClient.h"

#include "DbError.h"

#include <QString>

#include <dlfcn.h>

#include <type_traits>

namespace {

// Debian's libfbclient2. The engine's plugins name the same library and get this copy of it.
constexpr char libraryName[] = "libfbclient.so.2";

struct LoadedClient
{
    FirebirdClient client;
    QString failure; // empty when the library and all its functions are there
};

QString lastLoaderError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("нет сведений");
}

LoadedClient load()
{
    LoadedClient loaded;
    // Through the program's own dlopen where it has one (app/IcuProbeFilter.cpp), which passes
    // this name on unchanged. RTLD_LOCAL keeps the client's names and its libtommath's out of the
    // libraries loaded later; the engine's own dlopen calls for ICU still find the program's first.
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.failure = QStringLiteral("Не удалось загрузить клиентскую библиотеку Firebird %1: %2")
                             .arg(QLatin1String(libraryName), lastLoaderError());
        return loaded;
    }
    const auto resolve = [&](auto& function, const char* name) {
        if (!loaded.failure.isEmpty())
            return;
        dlerror();
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function)
            loaded.failure = QStringLiteral("В клиентской библиотеке Firebird %1 нет функции %2: %3")
                                 .arg(QLatin1String(libraryName), QLatin1String(name), lastLoaderError());
    };
#define MKB_FIREBIRD_CLIENT_RESOLVE(name) resolve(loaded.client.name, #name);
    MKB_FIREBIRD_CLIENT_FUNCTIONS(MKB_FIREBIRD_CLIENT_RESOLVE)
#undef MKB_FIREBIRD_CLIENT_RESOLVE
    // A library without one of them is not a client this program can use. The one that has them
    // all stays loaded for the life of the process, as when it was linked: its exit handlers run
    // at exit (ClientThreads.h says when they are skipped).
    if (!loaded.failure.isEmpty())
        dlclose(library);
    return loaded;
}

} // namespace

const FirebirdClient& firebirdClient()
{
    static const LoadedClient loaded = load();
    if (!loaded.failure.isEmpty())
        throw DbError(QStringLiteral("load client"), loaded.failure);
    return loaded.client;
}
