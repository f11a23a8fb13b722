#pragma once

#include <QString>
#include <QStringView>

#include <mutex>

struct sb_stemmer;

// The Snowball stemmer for Russian (libstemmer): "переломы" -> "перелом". Expects lower-case
// text with "ё" already read as "е". Safe to use from several threads at once.
class RussianStemmer
{
public:
    RussianStemmer();
    RussianStemmer(const RussianStemmer&) = delete;
    RussianStemmer& operator=(const RussianStemmer&) = delete;
    ~RussianStemmer();

    QString stem(QStringView word) const;

private:
    sb_stemmer* m_stemmer;
    mutable std::mutex m_mutex;
};
