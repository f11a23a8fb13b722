#pragma once

#include <QString>
#include <QStringView>

struct sb_stemmer;

// The Snowball stemmer for Russian (libstemmer): "переломы" -> "перелом". Expects lower-case
// text with "ё" already read as "е". One object must not be used by two threads at once.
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
};
