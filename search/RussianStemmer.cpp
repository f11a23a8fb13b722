#include "RussianStemmer.h"

#include <libstemmer.h>

#include <mutex>
#include <stdexcept>

RussianStemmer::RussianStemmer() : m_stemmer(sb_stemmer_new("russian", "UTF_8"))
{
    if (!m_stemmer)
        throw std::runtime_error("the Russian stemmer is not available");
}

RussianStemmer::~RussianStemmer()
{
    sb_stemmer_delete(m_stemmer);
}

QString RussianStemmer::stem(QStringView word) const
{
    const QByteArray utf8 = word.toUtf8();
    // The stemmer keeps its work in itself: one word at a time.
    const std::lock_guard lock(m_mutex);
    const sb_symbol* stemmed =
        sb_stemmer_stem(m_stemmer, reinterpret_cast<const sb_symbol*>(utf8.constData()), int(utf8.size()));
    if (!stemmed)
        return word.toString();
    return QString::fromUtf8(reinterpret_cast<const char*>(stemmed), sb_stemmer_length(m_stemmer));
}
