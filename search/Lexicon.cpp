#include "Lexicon.h"

#include "RussianStemmer.h"
#include "SearchFolding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// A medical stem shorter than this joins unrelated words: "рак" and "раковина" would meet at "рак".
constexpr int minimumMedicalStem = 4;
// How many malformed lines a warning names; the rest are only counted.
constexpr int namedMalformedLines = 3;

enum class FlagMode { Char, Long, Number, Utf8 };

// SearchFolding::foldChar, without its table look-up for the letters a dictionary is made of.
inline char16_t fastFold(char16_t u)
{
    if (u >= u'а' && u <= u'я')
        return u;
    if (u >= u'А' && u <= u'Я')
        return char16_t(u + 0x20);
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + 0x20) : u;
    return SearchFolding::foldChar(QChar(u)).unicode();
}

QString foldAll(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(fastFold(text[i].unicode()));
    return out;
}

std::uint32_t hashOf(QStringView text)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// Hunspell dictionaries for Russian come in UTF-8 or one of three 8-bit code pages; Qt itself
// decodes only UTF-8 and Latin-1, so the Cyrillic pages are tables here (upper halves only).
std::array<char16_t, 128> cyrillicTable(QByteArrayView name)
{
    std::array<char16_t, 128> t;
    t.fill(0xFFFD);
    auto fillRun = [&t](int from, std::u16string_view letters) {
        for (std::size_t i = 0; i < letters.size(); ++i)
            t[std::size_t(from - 0x80) + i] = letters[i];
    };
    if (name == "koi8-r") {
        fillRun(0xC0, u"юабцдефгхийклмнопярстужвьызшэщчъ");
        fillRun(0xE0, u"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ");
        t[0xA3 - 0x80] = u'ё';
        t[0xB3 - 0x80] = u'Ё';
    } else if (name == "cp1251" || name == "microsoft-cp1251" || name == "windows-1251") {
        fillRun(0xC0, u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        fillRun(0xE0, u"абвгдежзийклмнопрстуфхцчшщъыьэюя");
        t[0xA8 - 0x80] = u'Ё';
        t[0xB8 - 0x80] = u'ё';
    } else if (name == "iso8859-5" || name == "iso-8859-5") {
        fillRun(0xB0, u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        fillRun(0xD0, u"абвгдежзийклмнопрстуфхцчшщъыьэюя");
        t[0xA1 - 0x80] = u'Ё';
        t[0xF1 - 0x80] = u'ё';
    }
    return t;
}

// Decodes a file line by line in the encoding its .aff names.
class LineDecoder
{
public:
    // False when the encoding is not one we read; the decoder then reads UTF-8.
    bool setEncoding(QByteArrayView name)
    {
        const QByteArray lower = name.toByteArray().toLower();
        m_table.reset();
        m_utf8 = false;
        if (lower == "utf-8" || lower == "utf8") {
            m_utf = QStringDecoder(QStringDecoder::Utf8);
            m_utf8 = true;
            return true;
        }
        if (lower == "iso8859-1" || lower == "iso-8859-1") {
            m_utf = QStringDecoder(QStringDecoder::Latin1);
            return true;
        }
        const std::array<char16_t, 128> table = cyrillicTable(lower);
        if (table[0xE0 - 0x80] != 0xFFFD) {
            m_table = table;
            return true;
        }
        m_utf = QStringDecoder(QStringDecoder::Utf8);
        m_utf8 = true;
        return false;
    }

    // Decodes bytes into out, folded when asked; false when they are not valid in the encoding.
    bool decode(QByteArrayView bytes, QString& out, bool fold = false)
    {
        out.resize(bytes.size());
        const qsizetype n = decodeTo(bytes, reinterpret_cast<char16_t*>(out.data()), fold);
        out.truncate(std::max<qsizetype>(n, 0));
        return n >= 0;
    }

    // Decodes bytes to out, which has room for as many units as there are bytes (no encoding
    // we read takes more); the number of units, or -1 when the bytes are not valid.
    qsizetype decodeTo(QByteArrayView bytes, char16_t* out, bool fold)
    {
        return fold ? decodeTo<true>(bytes, out) : decodeTo<false>(bytes, out);
    }

private:
    template <bool fold> qsizetype decodeTo(QByteArrayView bytes, char16_t* out)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        const qsizetype size = bytes.size();
        qsizetype n = 0;
        if (m_table) {
            bool ok = true;
            for (qsizetype i = 0; i < size; ++i) {
                const char16_t u = b[i] < 0x80 ? char16_t(b[i]) : (*m_table)[b[i] - 0x80];
                ok = ok && u != 0xFFFD;
                out[n++] = fold ? fastFold(u) : u;
            }
            return ok ? n : -1;
        }
        if (!m_utf8)
            return decodeSlowly(bytes, out, fold);
        // Russian text is one- and two-byte sequences; anything else goes the long way.
        for (qsizetype i = 0; i < size; ++i) {
            char16_t u = b[i];
            if (u >= 0x80) {
                if (b[i] < 0xC2 || b[i] > 0xDF || i + 1 == size || (b[i + 1] & 0xC0) != 0x80)
                    return decodeSlowly(bytes, out, fold);
                u = char16_t((b[i] & 0x1F) << 6 | (b[i + 1] & 0x3F));
                ++i;
            }
            out[n++] = fold ? fastFold(u) : u;
        }
        return n;
    }

    qsizetype decodeSlowly(QByteArrayView bytes, char16_t* out, bool fold)
    {
        m_slow.resize(m_utf.requiredSpace(bytes.size()));
        const QChar* end = m_utf.appendToBuffer(m_slow.data(), bytes);
        const qsizetype n = end - m_slow.constData();
        if (m_utf.hasError() || n > bytes.size()) {
            m_utf.resetState();
            return -1;
        }
        for (qsizetype i = 0; i < n; ++i)
            out[i] = fold ? fastFold(m_slow[i].unicode()) : m_slow[i].unicode();
        return n;
    }

    QStringDecoder m_utf{QStringDecoder::Utf8};
    QString m_slow;
    bool m_utf8 = true;
    std::optional<std::array<char16_t, 128>> m_table;
};

// The first c in bytes, or their end; memchr, as this runs over every byte of a dictionary.
const char* findByte(QByteArrayView bytes, char c)
{
    const void* found = bytes.isEmpty() ? nullptr : std::memchr(bytes.data(), c, std::size_t(bytes.size()));
    return found ? static_cast<const char*>(found) : bytes.end();
}

// Calls line(number, bytes) for each line of data, without its line break.
template <typename Line> void forEachLine(QByteArrayView data, Line line, int firstNumber = 1)
{
    qsizetype start = 0;
    int number = firstNumber;
    while (start < data.size()) {
        const qsizetype end = findByte(data.sliced(start), '\n') - data.data();
        qsizetype stop = end;
        if (stop > start && data[stop - 1] == '\r')
            --stop;
        line(number++, data.sliced(start, stop - start));
        start = end + 1;
    }
}

template <typename Char> bool isBlank(Char c)
{
    return c == ' ' || c == '\t';
}

QList<QStringView> fieldsOf(QStringView line)
{
    QList<QStringView> fields;
    for (qsizetype i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < line.size() && !isBlank(line[j]))
            ++j;
        fields.append(line.sliced(i, j - i));
        i = j;
    }
    return fields;
}

// Appends the flags written in text; false when they are not written as the mode says.
bool parseFlags(QStringView text, FlagMode mode, std::u16string& out)
{
    switch (mode) {
    case FlagMode::Char:
    case FlagMode::Utf8:
        for (const QChar c : text)
            out.push_back(c.unicode());
        return true;
    case FlagMode::Long:
        if (text.size() % 2 != 0)
            return false;
        for (qsizetype i = 0; i < text.size(); i += 2)
            out.push_back(char16_t((text[i].unicode() << 8) ^ text[i + 1].unicode()));
        return true;
    case FlagMode::Number:
        for (const QStringView part : text.split(u',')) {
            bool ok = false;
            const uint n = part.toUInt(&ok);
            if (!ok || n == 0 || n > 0xFFFF)
                return false;
            out.push_back(char16_t(n));
        }
        return true;
    }
    return false;
}

// Lines skipped in one file, for one warning.
class Malformed
{
public:
    void add(int line)
    {
        if (m_named.size() < namedMalformedLines)
            m_named.append(QString::number(line));
        ++m_count;
    }
    void report(const QString& path, QStringList& warnings) const
    {
        if (m_count == 0)
            return;
        warnings.append(QStringLiteral("%1: %2 malformed line(s) skipped, e.g. line %3")
                            .arg(QFileInfo(path).fileName())
                            .arg(m_count)
                            .arg(m_named.join(QStringLiteral(", "))));
    }

private:
    QStringList m_named;
    int m_count = 0;
};

// A file's bytes: mapped, as they are read once and then let go.
class FileBytes
{
public:
    // An empty path asks for no source: false, and nothing to warn of.
    bool open(const QString& path, QStringList& warnings)
    {
        if (path.isEmpty())
            return false;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            warnings.append(QStringLiteral("cannot read %1: %2").arg(path, m_file.errorString()));
            return false;
        }
        if (const uchar* map = m_file.size() > 0 ? m_file.map(0, m_file.size()) : nullptr)
            m_bytes = QByteArrayView(map, m_file.size());
        else
            m_bytes = m_data = m_file.readAll();
        return true;
    }
    QByteArrayView bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_data;
    QByteArrayView m_bytes;
};

// The stemmer is not safe to share between threads, and look-ups may come from several.
const RussianStemmer& threadStemmer()
{
    thread_local const RussianStemmer stemmer;
    return stemmer;
}

// The Snowball stem with the "нн" it undoubles put back: "н" for "нн" is the commonest Russian
// misspelling, and "бедреный" must not pass for a form of "бедренный".
QString medicalStem(const QString& word)
{
    QString stem = threadStemmer().stem(word);
    if (stem.endsWith(u'н') && word.size() > stem.size() && word[stem.size()] == u'н' && word.startsWith(stem))
        stem.append(u'н');
    return stem;
}

} // namespace

std::uint32_t Lexicon::AffixTrie::child(std::uint32_t node, char16_t c) const
{
    const auto& children = nodes[node].children;
    const auto it = std::find_if(children.begin(), children.end(), [c](const auto& child) { return child.first == c; });
    return it == children.end() ? none : it->second;
}

void Lexicon::AffixTrie::insert(QStringView add, bool fromEnd, std::uint32_t affix)
{
    std::uint32_t node = 0;
    for (qsizetype k = 0; k < add.size(); ++k) {
        const char16_t c = add[fromEnd ? add.size() - 1 - k : k].unicode();
        std::uint32_t next = child(node, c);
        if (next == none) {
            next = std::uint32_t(nodes.size());
            nodes[node].children.emplace_back(c, next);
            nodes.emplace_back();
        }
        node = next;
    }
    nodes[node].affixes.push_back(affix);
}

class Lexicon::Loader
{
public:
    explicit Loader(Lexicon& lexicon) : m_lexicon(lexicon) { m_singleFlagSets.fill(-1); }

    void readAffixes(const QString& path);
    void readDictionary(const QString& path);
    void readMedical(const QString& path);

private:
    // The medical word as a stem of the dictionary with the example's affix rules; false when the
    // dictionary does not know the example.
    bool addLike(const QString& lemma, const QString& example);
    // The medical word known by the Snowball stems of its forms.
    void addByStems(const QString& lemma);
    struct Group
    {
        bool suffix = true;
        char16_t flag = 0;
        bool cross = false;
        int declared = 0;
        int found = 0;
        int line = 0;
    };

    bool readAffixLine(const QList<QStringView>& fields, int line, const QString& path);
    bool readRule(const QList<QStringView>& fields);
    bool parseCondition(QStringView text, Affix& affix);
    void closeGroup(const QString& path);
    std::uint16_t flagSetOf(const std::u16string& given);
    // Queues the stem at the end of the text, from offset on.
    void queueStem(std::size_t offset, const std::u16string& flags);
    void flushStems();
    struct Queued;
    void addStem(const Queued& queued);
    void growTable();

    Lexicon& m_lexicon;
    LineDecoder m_decoder;
    FlagMode m_flagMode = FlagMode::Char;
    std::optional<Group> m_group;
    std::unordered_map<std::u16string, std::uint16_t> m_flagSetIds;
    std::array<std::int32_t, 128> m_singleFlagSets; // set of each lone ASCII flag, -1 until seen

    // Stems wait a few lines before they go into the table, while the slot each will probe is
    // brought into the cache: a miss a stem was most of the load time. Their text is already in.
    struct Queued
    {
        Stem stem;
        std::uint32_t hash = 0;
    };
    std::array<Queued, 16> m_queue;
    std::size_t m_queueFirst = 0;
    std::size_t m_queued = 0;
    std::size_t m_wasted = 0; // text of stems that were already in
    bool m_full = false;
};

bool Lexicon::Loader::parseCondition(QStringView text, Affix& affix)
{
    affix.condition = std::uint32_t(m_lexicon.m_classes.size());
    if (text == u".") {
        affix.conditionLength = 0;
        return true;
    }
    std::vector<CharClass> classes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        CharClass cc;
        if (text[i] == u'.') {
            cc.any = true;
        } else if (text[i] == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            QStringView inside = text.sliced(i + 1, close - i - 1);
            if (inside.startsWith(u'^')) {
                cc.negated = true;
                inside = inside.sliced(1);
            }
            if (inside.isEmpty())
                return false;
            cc.chars = foldAll(inside);
            // The stem is seen folded: its "е" may have been "ё", which a class written for the
            // unfolded stem can tell apart. [^е] held for "ё" and so must hold for "е".
            if (cc.negated && !(inside.contains(u'е') && inside.contains(u'ё')))
                cc.chars.remove(u'е');
            i = close;
        } else if (text[i] == u']') {
            return false;
        } else {
            cc.chars = QString(QChar(fastFold(text[i].unicode())));
        }
        classes.push_back(std::move(cc));
    }
    affix.conditionLength = std::uint16_t(classes.size());
    for (auto& cc : classes)
        m_lexicon.m_classes.push_back(std::move(cc));
    return true;
}

bool Lexicon::Loader::readAffixLine(const QList<QStringView>& fields, int line, const QString& path)
{
    const bool suffix = fields[0] == u"SFX";
    std::u16string flag;
    if (fields.size() < 2 || !parseFlags(fields[1], m_flagMode, flag) || flag.size() != 1)
        return false;
    if (m_group && m_group->found < m_group->declared) {
        if (m_group->suffix == suffix && m_group->flag == flag[0]) {
            ++m_group->found;
            return readRule(fields);
        }
    }
    // Not a rule of the open group: a header, "SFX flag cross-product count".
    closeGroup(path);
    bool ok = false;
    const int declared = fields.size() >= 4 ? fields[3].toInt(&ok) : -1;
    if (!ok || declared < 0 || (fields[2] != u"Y" && fields[2] != u"N"))
        return false;
    m_group = Group{suffix, flag[0], fields[2] == u"Y", declared, 0, line};
    return true;
}

bool Lexicon::Loader::readRule(const QList<QStringView>& fields)
{
    // "SFX flag strip add [condition]"
    if (fields.size() < 4)
        return false;
    Affix affix;
    affix.flag = m_group->flag;
    affix.cross = m_group->cross;
    if (fields[2] != u"0")
        affix.strip = foldAll(fields[2]);
    QStringView add = fields[3];
    // Continuation classes (twofold affixes) are not followed: only the single affix counts.
    if (const qsizetype slash = add.indexOf(u'/'); slash >= 0)
        add = add.first(slash);
    if (add != u"0")
        affix.add = foldAll(add);
    if (!parseCondition(fields.size() > 4 ? fields[4] : QStringView(u"."), affix))
        return false;
    auto& list = m_group->suffix ? m_lexicon.m_suffixes : m_lexicon.m_prefixes;
    auto& trie = m_group->suffix ? m_lexicon.m_suffixTrie : m_lexicon.m_prefixTrie;
    trie.insert(affix.add, m_group->suffix, std::uint32_t(list.size()));
    list.push_back(std::move(affix));
    return true;
}

void Lexicon::Loader::closeGroup(const QString& path)
{
    if (m_group && m_group->found < m_group->declared)
        m_lexicon.m_warnings.append(QStringLiteral("%1: line %2 declares %3 affix rules, %4 follow")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(m_group->line)
                                        .arg(m_group->declared)
                                        .arg(m_group->found));
    m_group.reset();
}

void Lexicon::Loader::readAffixes(const QString& path)
{
    FileBytes file;
    if (!file.open(path, m_lexicon.m_warnings))
        return;
    const QByteArrayView data = file.bytes();
    // The encoding is named inside the file, in ASCII; Hunspell's own default (Latin-1) cannot
    // hold Russian, so a file without it is read as UTF-8.
    forEachLine(data, [this, &path](int, QByteArrayView bytes) {
        if (!bytes.startsWith("SET ") && !bytes.startsWith("SET\t"))
            return;
        const QByteArray name = bytes.sliced(4).trimmed().toByteArray();
        if (!m_decoder.setEncoding(name))
            m_lexicon.m_warnings.append(QStringLiteral("%1: unknown encoding %2, read as UTF-8")
                                            .arg(QFileInfo(path).fileName(), QString::fromLatin1(name)));
    });
    Malformed malformed;
    bool aliasesTold = false;
    QString text;
    forEachLine(data, [&](int line, QByteArrayView bytes) {
        if (!m_decoder.decode(bytes, text)) {
            malformed.add(line);
            return;
        }
        const QList<QStringView> fields = fieldsOf(text);
        if (fields.isEmpty() || fields[0].startsWith(u'#'))
            return;
        const QStringView key = fields[0];
        if (key == u"FLAG" && fields.size() > 1) {
            if (fields[1] == u"long")
                m_flagMode = FlagMode::Long;
            else if (fields[1] == u"num")
                m_flagMode = FlagMode::Number;
            else if (fields[1] == u"UTF-8")
                m_flagMode = FlagMode::Utf8;
            else
                malformed.add(line);
        } else if (key == u"AF") {
            // Flag aliases would make every number in the .dic a flag set we do not have.
            if (!aliasesTold)
                m_lexicon.m_warnings.append(
                    QStringLiteral("%1: flag aliases (AF) are not supported").arg(QFileInfo(path).fileName()));
            aliasesTold = true;
        } else if ((key == u"SFX" || key == u"PFX") && !readAffixLine(fields, line, path)) {
            malformed.add(line);
        }
    });
    closeGroup(path);
    malformed.report(path, m_lexicon.m_warnings);
}

std::uint16_t Lexicon::Loader::flagSetOf(const std::u16string& given)
{
    // Most stems carry one flag, an ASCII letter: those skip the sorting and the map.
    const bool single = given.size() == 1 && given[0] < m_singleFlagSets.size();
    if (single && m_singleFlagSets[given[0]] >= 0)
        return std::uint16_t(m_singleFlagSets[given[0]]);
    std::u16string flags = given;
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    const auto known = m_flagSetIds.find(flags);
    if (known != m_flagSetIds.end())
        return known->second;
    auto& sets = m_lexicon.m_flagSets;
    if (sets.size() > 0xFFFF)
        return 0; // more distinct sets than any real dictionary has: the stem alone stays known
    const auto id = std::uint16_t(sets.size() - 1);
    auto& text = m_lexicon.m_flagText;
    text.insert(text.end(), flags.begin(), flags.end());
    sets.push_back(std::uint32_t(text.size()));
    m_flagSetIds.emplace(std::move(flags), id);
    if (single)
        m_singleFlagSets[given[0]] = id;
    return id;
}

void Lexicon::Loader::growTable()
{
    auto& table = m_lexicon.m_table;
    table.assign(std::max<std::size_t>(table.size() * 2, 1024), 0);
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < m_lexicon.m_stems.size(); ++i) {
        const Stem& s = m_lexicon.m_stems[i];
        const std::uint32_t hash = hashOf(QStringView(m_lexicon.m_text).sliced(s.offset, s.length));
        std::size_t slot = hash & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = (hash & ~slotIndexMask) | std::uint32_t(i + 1);
    }
}

void Lexicon::Loader::queueStem(std::size_t offset, const std::u16string& flags)
{
    const QStringView folded = QStringView(m_lexicon.m_text).sliced(qsizetype(offset));
    if (m_queued == m_queue.size()) {
        addStem(m_queue[m_queueFirst]);
        m_queueFirst = (m_queueFirst + 1) % m_queue.size();
        --m_queued;
    }
    Queued& q = m_queue[(m_queueFirst + m_queued++) % m_queue.size()];
    q.stem.offset = std::uint32_t(offset);
    q.stem.length = std::uint16_t(folded.size());
    q.stem.flags = flagSetOf(flags);
    q.hash = hashOf(folded);
    const auto& table = m_lexicon.m_table;
    if (!table.empty())
        __builtin_prefetch(&table[q.hash & (table.size() - 1)]);
}

void Lexicon::Loader::flushStems()
{
    for (; m_queued > 0; --m_queued) {
        addStem(m_queue[m_queueFirst]);
        m_queueFirst = (m_queueFirst + 1) % m_queue.size();
    }
    if (m_wasted == 0)
        return;
    // Close the gaps the repeated stems left in the text; stems lie in it in their order.
    auto& text = m_lexicon.m_text;
    std::uint32_t to = 0;
    for (Stem& s : m_lexicon.m_stems) {
        if (s.offset != to)
            std::copy_n(text.data() + s.offset, s.length, text.data() + to);
        s.offset = to;
        to += s.length;
    }
    text.resize(to);
    m_wasted = 0;
}

void Lexicon::Loader::addStem(const Queued& queued)
{
    // Kept at most 60% full so that probes stay short.
    if ((m_lexicon.m_stems.size() + 1) * 5 > m_lexicon.m_table.size() * 3)
        growTable();
    auto& table = m_lexicon.m_table;
    const std::size_t mask = table.size() - 1;
    const std::uint32_t hash = queued.hash;
    const QStringView text = QStringView(m_lexicon.m_text).sliced(queued.stem.offset, queued.stem.length);
    std::size_t slot = hash & mask;
    for (; table[slot] != 0; slot = (slot + 1) & mask) {
        if ((table[slot] ^ hash) & ~slotIndexMask)
            continue;
        Stem& s = m_lexicon.m_stems[(table[slot] & slotIndexMask) - 1];
        if (QStringView(m_lexicon.m_text).sliced(s.offset, s.length) != text)
            continue;
        // The same stem again ("Лев" and "лев", "ребёнок" and "ребенок"): one stem, both flag sets.
        const auto& sets = m_lexicon.m_flagSets;
        const auto& flagText = m_lexicon.m_flagText;
        std::u16string flags(flagText.begin() + sets[s.flags], flagText.begin() + sets[s.flags + 1]);
        flags.append(flagText.begin() + sets[queued.stem.flags], flagText.begin() + sets[queued.stem.flags + 1]);
        s.flags = flagSetOf(flags);
        m_wasted += queued.stem.length;
        return;
    }
    if (m_lexicon.m_stems.size() >= maximumStems) {
        m_full = true;
        m_wasted += queued.stem.length;
        return;
    }
    table[slot] = (hash & ~slotIndexMask) | std::uint32_t(m_lexicon.m_stems.size() + 1);
    m_lexicon.m_stems.push_back(queued.stem);
}

void Lexicon::Loader::readDictionary(const QString& path)
{
    FileBytes file;
    if (!file.open(path, m_lexicon.m_warnings))
        return;
    const QByteArrayView data = file.bytes();
    m_lexicon.m_flagSets.assign(1, 0);
    flagSetOf({});
    auto& text = m_lexicon.m_text;
    Malformed malformed;
    bool counted = false;
    QString flagText;
    std::u16string flags;
    const auto readFlags = [&](QByteArrayView bytes) {
        flags.clear();
        // Flags are ASCII letters in the dictionaries we know: those need no decoding.
        const bool plain = m_flagMode == FlagMode::Char || m_flagMode == FlagMode::Utf8;
        if (plain && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; })) {
            flags.resize(std::size_t(bytes.size()));
            std::copy(bytes.begin(), bytes.end(), flags.begin());
            return true;
        }
        return m_decoder.decode(bytes, flagText) && parseFlags(flagText, m_flagMode, flags);
    };
    forEachLine(data, [&](int line, QByteArrayView bytes) {
        // The separators are ASCII in every encoding we read, so the line is cut up undecoded.
        // Anything after a blank is a morphological field.
        const QByteArrayView entry(bytes.begin(), std::min(findByte(bytes, ' '), findByte(bytes, '\t')));
        if (entry.isEmpty())
            return;
        if (!counted) {
            // The first line is the number of words, which sizes the table.
            counted = true;
            bool ok = false;
            const qsizetype count = entry.toByteArray().toUInt(&ok);
            if (!ok) {
                malformed.add(line);
                return;
            }
            std::size_t size = 1024;
            while (size * 3 < std::size_t(count) * 5)
                size *= 2;
            m_lexicon.m_table.assign(size, 0);
            m_lexicon.m_stems.reserve(std::size_t(count));
            text.reserve(std::size_t(data.size()) / 2);
            return;
        }
        // "stem/FLAGS"; a slash inside the stem is written "\/".
        const char* slash = entry.begin();
        do
            slash = findByte(QByteArrayView(slash + 1, entry.end()), '/');
        while (slash != entry.end() && slash[-1] == '\\');
        const QByteArrayView word(entry.begin(), slash);
        const bool flagsRead = readFlags(QByteArrayView(std::min(slash + 1, entry.end()), entry.end()));
        // Decoded straight onto the end of the text, where the stem stays.
        const std::size_t at = text.size();
        text.resize(at + std::size_t(word.size()));
        const qsizetype length = m_decoder.decodeTo(word, text.data() + at, true);
        if (word.startsWith('/') || length <= 0 || length > 0xFFFF || !flagsRead) {
            text.resize(at);
            malformed.add(line);
            return;
        }
        text.resize(at + std::size_t(length));
        if (findByte(word, '\\') != word.end()) {
            // Each "\/" loses its backslash.
            std::size_t to = at;
            for (std::size_t i = at; i < text.size(); ++i) {
                if (text[i] != u'\\' || i + 1 == text.size() || text[i + 1] != u'/')
                    text[to++] = text[i];
            }
            text.resize(to);
        }
        queueStem(at, flags);
    });
    flushStems();
    if (m_full)
        m_lexicon.m_warnings.append(QStringLiteral("%1: more than %2 stems, the rest left out")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(maximumStems));
    if (!counted)
        m_lexicon.m_warnings.append(QStringLiteral("%1: empty").arg(QFileInfo(path).fileName()));
    // The text was sized from the file; copying it again is worth only a large slack.
    if (text.capacity() > text.size() * 5 / 4)
        text.shrink_to_fit();
    malformed.report(path, m_lexicon.m_warnings);
}

void Lexicon::Loader::readMedical(const QString& path)
{
    FileBytes file;
    if (!file.open(path, m_lexicon.m_warnings))
        return;
    const QByteArrayView data = file.bytes();
    Malformed malformed;
    QStringList unknownExamples;
    forEachLine(data, [&](int line, QByteArrayView bytes) {
        QString text = QString::fromUtf8(bytes).trimmed();
        if (line == 1 && text.startsWith(QChar(0xFEFF)))
            text = text.sliced(1);
        if (text.isEmpty() || text.startsWith(u'#'))
            return;
        // A word, or a word and a word of the dictionary that it declines like.
        const QList<QStringView> fields = fieldsOf(text);
        const bool words = fields.size() <= 2 && std::all_of(fields.cbegin(), fields.cend(), [](QStringView field) {
                               return std::all_of(field.cbegin(), field.cend(), [](QChar c) { return c.isLetter(); });
                           });
        if (!words) {
            malformed.add(line);
            return;
        }
        // The example's rules give the forms whose stems differ ("-ок", fleeting vowels); the
        // stems keep the forms the dictionary leaves out for such words (plurals of "-ит").
        const QString lemma = SearchFolding::fold(fields[0]);
        const bool like = fields.size() == 2 && addLike(lemma, SearchFolding::fold(fields[1]));
        if (fields.size() == 2 && !like && !m_lexicon.m_stems.empty() && unknownExamples.size() < namedMalformedLines)
            unknownExamples.append(fields[1].toString());
        addByStems(lemma);
    });
    flushStems();
    malformed.report(path, m_lexicon.m_warnings);
    if (!unknownExamples.isEmpty())
        m_lexicon.m_warnings.append(QStringLiteral("%1: examples the dictionary does not know: %2")
                                        .arg(QFileInfo(path).fileName(), unknownExamples.join(QStringLiteral(", "))));
}

bool Lexicon::Loader::addLike(const QString& lemma, const QString& example)
{
    const int like = m_lexicon.findStem(example);
    if (like < 0)
        return false;
    const auto& sets = m_lexicon.m_flagSets;
    const auto& flagText = m_lexicon.m_flagText;
    const std::uint16_t set = m_lexicon.m_stems[std::size_t(like)].flags;
    const std::u16string flags(flagText.begin() + sets[set], flagText.begin() + sets[std::size_t(set) + 1]);
    auto& text = m_lexicon.m_text;
    const std::size_t at = text.size();
    text.append(reinterpret_cast<const char16_t*>(lemma.constData()), std::size_t(lemma.size()));
    queueStem(at, flags);
    return true;
}

void Lexicon::Loader::addByStems(const QString& lemma)
{
    if (m_lexicon.m_medicalIndex.contains(lemma))
        return;
    const int id = int(m_lexicon.m_medical.size());
    m_lexicon.m_medical.append(lemma);
    m_lexicon.m_medicalIndex.insert(lemma, id);
    // The stemmer reads a bare "-ит" or "-ил" as a verb's ending: "нефрит" stems to "нефр" but
    // "нефрита" to "нефрит". So a lemma ending in a consonant is known by the stems of two of
    // its forms instead, and "нефр" stays unknown.
    QString stems[2];
    if (QStringView(u"аеиоуыэюяйь").contains(lemma.back())) {
        stems[0] = medicalStem(lemma);
    } else {
        stems[0] = medicalStem(lemma + u'а');
        stems[1] = medicalStem(lemma + QStringLiteral("ом"));
    }
    for (std::size_t i = 0; i < std::size(stems); ++i) {
        const QString& stem = stems[i];
        if (stem.size() >= minimumMedicalStem && std::find(stems, stems + i, stem) == stems + i)
            m_lexicon.m_medicalStems[stem].append(id);
    }
}

Lexicon::Lexicon() = default;
Lexicon::Lexicon(Lexicon&&) noexcept = default;
Lexicon& Lexicon::operator=(Lexicon&&) noexcept = default;
Lexicon::~Lexicon() = default;

Lexicon Lexicon::load(const QString& hunspellDicPath, const QString& hunspellAffPath, const QString& medicalListPath)
{
    Lexicon lexicon;
    Loader loader(lexicon);
    loader.readAffixes(hunspellAffPath);
    loader.readDictionary(hunspellDicPath);
    loader.readMedical(medicalListPath);
    return lexicon;
}

QString Lexicon::defaultHunspellDir()
{
    return QStringLiteral("/usr/share/hunspell");
}

int Lexicon::findStem(QStringView stem) const
{
    if (m_table.empty())
        return -1;
    const std::size_t mask = m_table.size() - 1;
    const std::uint32_t hash = hashOf(stem);
    for (std::size_t slot = hash & mask; m_table[slot] != 0; slot = (slot + 1) & mask) {
        if ((m_table[slot] ^ hash) & ~slotIndexMask)
            continue;
        const int index = int(m_table[slot] & slotIndexMask) - 1;
        const Stem& s = m_stems[std::size_t(index)];
        if (s.length == stem.size() && QStringView(m_text).sliced(s.offset, s.length) == stem)
            return index;
    }
    return -1;
}

bool Lexicon::stemHasFlag(int stem, char16_t flag) const
{
    const std::uint16_t set = m_stems[std::size_t(stem)].flags;
    const auto begin = m_flagText.begin() + m_flagSets[set];
    const auto end = m_flagText.begin() + m_flagSets[std::size_t(set) + 1];
    return std::find(begin, end, flag) != end;
}

bool Lexicon::conditionHolds(const Affix& affix, QStringView stem, bool atEnd) const
{
    const qsizetype n = affix.conditionLength;
    if (stem.size() < n)
        return false;
    const qsizetype start = atEnd ? stem.size() - n : 0;
    for (qsizetype i = 0; i < n; ++i) {
        const CharClass& cc = m_classes[affix.condition + std::size_t(i)];
        if (cc.any)
            continue;
        if (cc.chars.contains(stem[start + i]) == cc.negated)
            return false;
    }
    return true;
}

template <typename Found> bool Lexicon::forEachSuffixStem(QStringView word, char16_t prefixFlag, Found&& found) const
{
    QVarLengthArray<QChar, 96> candidate;
    std::uint32_t node = 0;
    // The added ending never takes the whole word: something of the stem stays.
    for (qsizetype k = 0; k < word.size(); ++k) {
        for (const std::uint32_t index : m_suffixTrie.nodes[node].affixes) {
            const Affix& affix = m_suffixes[index];
            if (prefixFlag && !affix.cross)
                continue;
            candidate.resize(word.size() - k + affix.strip.size());
            std::copy(word.begin(), word.end() - k, candidate.begin());
            std::copy(affix.strip.begin(), affix.strip.end(), candidate.begin() + (word.size() - k));
            const QStringView stem(candidate.constData(), candidate.size());
            if (!conditionHolds(affix, stem, true))
                continue;
            const int s = findStem(stem);
            if (s >= 0 && stemHasFlag(s, affix.flag) && (!prefixFlag || stemHasFlag(s, prefixFlag)) && found(s))
                return true;
        }
        node = m_suffixTrie.child(node, word[word.size() - 1 - k].unicode());
        if (node == AffixTrie::none)
            break;
    }
    return false;
}

template <typename Found> bool Lexicon::forEachHunspellStem(QStringView word, Found&& found) const
{
    if (word.isEmpty() || m_stems.empty())
        return false;
    if (const int s = findStem(word); s >= 0 && found(s))
        return true;
    if (forEachSuffixStem(word, 0, found))
        return true;
    QVarLengthArray<QChar, 96> candidate;
    std::uint32_t node = 0;
    for (qsizetype k = 0; k < word.size(); ++k) {
        for (const std::uint32_t index : m_prefixTrie.nodes[node].affixes) {
            const Affix& affix = m_prefixes[index];
            candidate.resize(affix.strip.size() + word.size() - k);
            std::copy(affix.strip.begin(), affix.strip.end(), candidate.begin());
            std::copy(word.begin() + k, word.end(), candidate.begin() + affix.strip.size());
            const QStringView stem(candidate.constData(), candidate.size());
            if (!conditionHolds(affix, stem, false))
                continue;
            if (const int s = findStem(stem); s >= 0 && stemHasFlag(s, affix.flag) && found(s))
                return true;
            // Both a prefix and a suffix: each must allow the other.
            if (affix.cross && forEachSuffixStem(stem, affix.flag, found))
                return true;
        }
        node = m_prefixTrie.child(node, word[k].unicode());
        if (node == AffixTrie::none)
            break;
    }
    return false;
}

bool Lexicon::contains(QStringView foldedWord) const
{
    if (foldedWord.isEmpty())
        return false;
    if (forEachHunspellStem(foldedWord, [](int) { return true; }))
        return true;
    if (m_medical.isEmpty())
        return false;
    const QString word = foldedWord.toString();
    if (m_medicalIndex.contains(word))
        return true;
    const QString stem = medicalStem(word);
    return stem.size() >= minimumMedicalStem && m_medicalStems.contains(stem);
}

QStringList Lexicon::lemmas(QStringView foldedWord) const
{
    QStringList out;
    auto add = [&out](const QString& lemma) {
        if (!out.contains(lemma))
            out.append(lemma);
    };
    forEachHunspellStem(foldedWord, [&](int s) {
        const Stem& stem = m_stems[std::size_t(s)];
        add(QStringView(m_text).sliced(stem.offset, stem.length).toString());
        return false;
    });
    if (foldedWord.isEmpty() || m_medical.isEmpty())
        return out;
    const QString word = foldedWord.toString();
    if (m_medicalIndex.contains(word))
        add(word);
    const QString stem = medicalStem(word);
    if (stem.size() >= minimumMedicalStem) {
        for (const int id : m_medicalStems.value(stem))
            add(m_medical[id]);
    }
    return out;
}

int Lexicon::size() const
{
    return int(m_stems.size()) + int(m_medical.size());
}
