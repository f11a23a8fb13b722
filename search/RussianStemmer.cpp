#include "RussianStemmer.h"

#include <libstemmer.h>

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// The Snowball library (Debian's libstemmer0d), loaded with the first stemmer rather than linked:
// the program's start does not need it. libstemmer.h gives the functions' types.
struct Snowball
{
    decltype(&sb_stemmer_new) create = nullptr;
    decltype(&sb_stemmer_delete) destroy = nullptr;
    decltype(&sb_stemmer_stem) stem = nullptr;
    decltype(&sb_stemmer_length) length = nullptr;
    std::string problem; // why the library cannot be used; empty when it can
};

Snowball loadSnowball()
{
    constexpr char libraryName[] = "libstemmer.so.0d";
    Snowball snowball;
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        snowball.problem = dlerror();
        return snowball;
    }
    snowball.create = reinterpret_cast<decltype(snowball.create)>(dlsym(library, "sb_stemmer_new"));
    snowball.destroy = reinterpret_cast<decltype(snowball.destroy)>(dlsym(library, "sb_stemmer_delete"));
    snowball.stem = reinterpret_cast<decltype(snowball.stem)>(dlsym(library, "sb_stemmer_stem"));
    snowball.length = reinterpret_cast<decltype(snowball.length)>(dlsym(library, "sb_stemmer_length"));
    if (!snowball.create || !snowball.destroy || !snowball.stem || !snowball.length) {
        snowball.problem = std::string(libraryName) + " lacks the stemmer functions";
        snowball.create = nullptr;
        dlclose(library);
    }
    return snowball;
}

const Snowball& snowball()
{
    static const Snowball loaded = loadSnowball();
    return loaded;
}

} // namespace

RussianStemmer::RussianStemmer() : m_stemmer(nullptr)
{
    const Snowball& library = snowball();
    if (!library.problem.empty())
        throw std::runtime_error("the Russian stemmer is not available: " + library.problem);
    m_stemmer = library.create("russian", "UTF_8");
    if (!m_stemmer)
        throw std::runtime_error("the Russian stemmer is not available");
}

RussianStemmer::~RussianStemmer()
{
    snowball().destroy(m_stemmer);
}

QString RussianStemmer::stem(QStringView word) const
{
    const Snowball& library = snowball();
    const QByteArray utf8 = word.toUtf8();
    // The stemmer keeps its work in itself: one word at a time.
    const std::lock_guard lock(m_mutex);
    const sb_symbol* stemmed =
        library.stem(m_stemmer, reinterpret_cast<const sb_symbol*>(utf8.constData()), int(utf8.size()));
    if (!stemmed)
        return word.toString();
    return QString::fromUtf8(reinterpret_cast<const char*>(stemmed), library.length(m_stemmer));
}
