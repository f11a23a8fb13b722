/*
 * Tests a word lexicon and a typo-cost measure. The lexicon is built from a Hunspell-style
 * dictionary and affix file plus a medical word list, and the typo cost says how far a typed word
 * is from a known one. initTestCase loads three lexicons once: all sources, the dictionary alone
 * and the list alone. The data-driven tests then compare which of them accepts each folded word,
 * which shows the source that supplies each form. Tests that need the system's Russian dictionary
 * skip when its .dic file is absent, while the fixture tests write small dictionaries into
 * temporary directories and need nothing installed.
 */
#include "Lexicon.h"
#include "SearchFolding.h"
#include "TypoDistance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

// Only builds the path inside Lexicon::defaultHunspellDir; the file need not exist, and
// initTestCase checks that separately.
QString hunspellFile(const char* name)
{
    return QDir(Lexicon::defaultHunspellDir()).filePath(QString::fromLatin1(name));
}

// Writes the bytes unchanged, so fixtures keep their exact encoding; a failed open or a short
// write returns false, so callers can wrap the call in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test driver: each private slot is one test, and each _data slot supplies the rows for the
// slot of the same name without that suffix.
class TestLexicon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void knownForms_data();
    void knownForms();
    void notWords_data();
    void notWords();
    void lemmasOfForms_data();
    void lemmasOfForms();
    void missingFilesWarn();
    void affixRulesOfAFixture();
    void examplesOfAFixture();
    void malformedLinesSkipped();
    void eightBitDictionary();
    void lookupsFromTwoThreads();

    void typoCost_data();
    void typoCost();
    void typoLimit();
    void typoLongWords();
    void allowance_data();
    void allowance();

private:
    // Set once in initTestCase; every test that depends on the installed dictionary reads it to
    // decide whether to skip.
    bool m_hasHunspell = false;
    QString m_medicalList;
    // The three lexicons are loaded once and only read afterwards; keeping the sources apart lets
    // a test tell which one knows a word.
    Lexicon m_full;
    Lexicon m_hunspellOnly;
    Lexicon m_medicalOnly;
};

void TestLexicon::initTestCase()
{
    // Availability is judged by the .dic alone; the .aff path is passed to load whether or not
    // that file exists.
    m_hasHunspell = QFile::exists(hunspellFile("ru_RU.dic"));
    m_medicalList = QFINDTESTDATA("../data/lexicon-medical.txt");
    // QFINDTESTDATA yields an empty string when it cannot find the file, so an empty path means
    // the list is absent.
    QVERIFY2(!m_medicalList.isEmpty(), "data/lexicon-medical.txt not found");
    const QString dic = hunspellFile("ru_RU.dic");
    const QString aff = hunspellFile("ru_RU.aff");
    m_full = Lexicon::load(dic, aff, m_medicalList);
    // An empty list path loads the dictionary without any medical words.
    m_hunspellOnly = Lexicon::load(dic, aff, QString());
    // Empty dictionary paths give the list on its own, which must load whether or not the
    // dictionary is installed.
    m_medicalOnly = Lexicon::load(QString(), QString(), m_medicalList);
    // The list ships with the program: every line of it must read.
    QCOMPARE(m_medicalOnly.warnings(), QStringList());
    // A lower bound rather than an exact count: it only proves that the list was really read.
    QVERIFY(m_medicalOnly.size() >= 3000);
    if (m_hasHunspell) {
        QCOMPARE(m_hunspellOnly.warnings(), QStringList());
        // Every example the list gives is a word of the dictionary.
        QCOMPARE(m_full.warnings(), QStringList());
        QVERIFY(m_hunspellOnly.size() > 100000);
    }
}

void TestLexicon::knownForms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("source"); // the dictionary, the medical list by stems, by examples
    // Forms the dictionary derives through its affix rules, fleeting vowels included.
    QTest::newRow("plural") << "почки"
                            << "dictionary";
    QTest::newRow("genitive plural, fleeting vowel") << "почек"
                                                     << "dictionary";
    QTest::newRow("fleeting vowel after a long stem") << "оболочек"
                                                      << "dictionary";
    QTest::newRow("instrumental") << "кодеином"
                                  << "dictionary";
    QTest::newRow("genitive") << "пиелита"
                              << "dictionary";
    QTest::newRow("written with yo") << "ребёнка"
                                     << "dictionary";
    QTest::newRow("capitalised in the dictionary") << "чукотки"
                                                   << "dictionary";
    QTest::newRow("verb form") << "лечились"
                               << "dictionary";
    // Forms of the medical list's lemmas, found through their stems.
    QTest::newRow("lemma itself") << "краниалгия"
                                  << "stems";
    QTest::newRow("-алгия, instrumental") << "краниалгией"
                                          << "stems";
    QTest::newRow("-ит, where the bare lemma stems short") << "гломерулонефритом"
                                                           << "stems";
    QTest::newRow("-ит, plural") << "гломерулонефриты"
                                 << "stems";
    QTest::newRow("drug name") << "амоксициллином"
                               << "stems";
    QTest::newRow("-ома") << "лейомиомой"
                          << "stems";
    QTest::newRow("-пения") << "тромбоцитопении"
                            << "stems";
    QTest::newRow("adjective with нн") << "гестационного"
                                       << "stems";
    QTest::newRow("microorganism") << "стафилококков"
                                   << "stems";
    // Forms only the affix rules of a listed example give.
    QTest::newRow("-ит, prepositional") << "аднексите"
                                        << "example";
    QTest::newRow("-ея, dative") << "альгодисменорее"
                                 << "example";
    QTest::newRow("-ома, genitive plural") << "базалиом"
                                           << "example";
}

void TestLexicon::knownForms()
{
    QFETCH(QString, word);
    QFETCH(QString, source);
    const QString folded = SearchFolding::fold(word);
    // The stems check runs before the skip, so forms derived from the list are tested even on
    // machines without the dictionary.
    if (source == u"stems")
        QVERIFY(m_medicalOnly.contains(folded));
    if (!m_hasHunspell)
        QSKIP("hunspell-ru is not installed");
    // Every row, whatever its source, must be known once all sources are combined.
    QVERIFY(m_full.contains(folded));
    if (source == u"dictionary")
        QVERIFY(m_hunspellOnly.contains(folded));
    // Example forms arise only from pairing a list word with a dictionary word's affix rules, so
    // neither lexicon alone may know them.
    if (source == u"example")
        QVERIFY(!m_hunspellOnly.contains(folded) && !m_medicalOnly.contains(folded));
}

void TestLexicon::notWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("vowel in the middle") << "пневмания";
    QTest::newRow("vowel after the first syllable") << "холицистит";
    QTest::newRow("one н for нн") << "бедреный";
    QTest::newRow("нн for one н") << "обмороженние";
    QTest::newRow("one л for лл") << "амоксицилином";
    QTest::newRow("stem of a bare -ит lemma") << "гломерулонефр";
    QTest::newRow("е for и") << "аппендецит";
    QTest::newRow("и for е") << "остиохондроз";
    QTest::newRow("а for о in a drug name") << "диклафенак";
    QTest::newRow("letters swapped") << "инфракт";
    QTest::newRow("letter left out") << "панкратит";
    QTest::newRow("empty") << "";
}

void TestLexicon::notWords()
{
    QFETCH(QString, word);
    const QString folded = SearchFolding::fold(word);
    // Checked before the skip, so the list's own rejections are tested everywhere.
    QVERIFY(!m_medicalOnly.contains(folded));
    if (!m_hasHunspell)
        QSKIP("hunspell-ru is not installed");
    QVERIFY(!m_full.contains(folded));
    // A non-word must also yield no lemma; the empty row checks that the empty string is neither a
    // word nor a form of one.
    QVERIFY(m_full.lemmas(folded).isEmpty());
}

void TestLexicon::lemmasOfForms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("lemma");
    QTest::addColumn<bool>("fromHunspell");
    QTest::newRow("fleeting vowel") << "почек"
                                    << "почка" << true;
    QTest::newRow("fleeting vowel, longer word") << "оболочек"
                                                 << "оболочка" << true;
    QTest::newRow("folded yo") << "ребёнком"
                               << "ребенок" << true;
    QTest::newRow("suffix with a strip") << "язвой"
                                         << "язва" << true;
    QTest::newRow("medical, -ит") << "гломерулонефритом"
                                  << "гломерулонефрит" << false;
    QTest::newRow("medical, -алгия") << "краниалгией"
                                     << "краниалгия" << false;
    QTest::newRow("medical, yo kept in the list") << "новорожденного"
                                                  << "новорожденный" << false;
}

void TestLexicon::lemmasOfForms()
{
    QFETCH(QString, word);
    QFETCH(QString, lemma);
    QFETCH(bool, fromHunspell);
    if (fromHunspell && !m_hasHunspell)
        QSKIP("hunspell-ru is not installed");
    // Each row is looked up in the lexicon of its own source, so the lemma is attributed to the
    // right data.
    const Lexicon& lexicon = fromHunspell ? m_hunspellOnly : m_medicalOnly;
    QStringList lemmas = lexicon.lemmas(SearchFolding::fold(word));
    // On failure the message lists every lemma that was returned.
    QVERIFY2(lemmas.contains(lemma), qPrintable(lemmas.join(u',')));
    // removeDuplicates returns how many entries it dropped; zero means lemmas reports each base
    // form once.
    QCOMPARE(lemmas.removeDuplicates(), 0);
}

void TestLexicon::missingFilesWarn()
{
    // A default-constructed lexicon is empty and still answers lookups without having loaded
    // anything.
    const Lexicon empty;
    QVERIFY(!empty.contains(u"почка"));
    QVERIFY(empty.lemmas(u"почка").isEmpty());
    QCOMPARE(empty.size(), 0);

    const QString nowhere = QStringLiteral("/nonexistent/lexicon");
    Lexicon missing = Lexicon::load(nowhere + ".dic", nowhere + ".aff", nowhere + ".txt");
    QCOMPARE(missing.size(), 0);
    QVERIFY(!missing.contains(u"почка"));
    // One warning per missing file; the loop checks that exactly one warning names each full path.
    QCOMPARE(missing.warnings().size(), 3);
    for (const char* suffix : {".dic", ".aff", ".txt"})
        QVERIFY(missing.warnings().filter(nowhere + QLatin1String(suffix)).size() == 1);

    // A dictionary without its rules still knows its stems; a moved lexicon keeps them.
    if (!m_hasHunspell)
        QSKIP("hunspell-ru is not installed");
    // The dictionary loads but its rules do not, so the bare stem "почка" is known while its
    // derived plural "почки" is not.
    Lexicon stemsOnly = Lexicon::load(hunspellFile("ru_RU.dic"), nowhere + ".aff", QString());
    QVERIFY(stemsOnly.contains(u"почка"));
    QVERIFY(!stemsOnly.contains(u"почки"));
    // Move-assigning into a lexicon that already exists makes it answer as the moved-from one did.
    missing = std::move(stemsOnly);
    QVERIFY(missing.contains(u"почка"));
}

void TestLexicon::affixRulesOfAFixture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString aff = dir.filePath("fixture.aff");
    const QString dic = dir.filePath("fixture.dic");
    // A replaces a final "а" with "ы", "у" or "ой", the last only when the letter before the "а"
    // is not "ж" or "ш"; B appends "ом" or "а" after a stem ending in neither "а" nor "я"; N's "N"
    // bars combining it with a prefix; H swaps "я" for "и" or "ю"; P prefixes "пере".
    QVERIFY(writeFile(aff, "SET UTF-8\n"
                           "SFX A Y 3\n"
                           "SFX A а ы а\n"
                           "SFX A а у а\n"
                           "SFX A а ой [^жш]а\n"
                           "SFX B Y 2\n"
                           "SFX B 0 ом [^ая]\n"
                           "SFX B 0 а [^ая]\n"
                           "SFX N N 1\n"
                           "SFX N 0 ик .\n"
                           "SFX H Y 2\n"
                           "SFX H я и я\n"
                           "SFX H я ю я\n"
                           "PFX P Y 1\n"
                           "PFX P 0 пере .\n"));
    // The leading count is followed by four stems; "Тётя" is capitalised and has a "ё", so the
    // expected "тети" and "тетю" show that both are folded.
    QVERIFY(writeFile(dic, "4\n"
                           "мама/AP\n"
                           "дом/BPN\n"
                           "лес/B\n"
                           "Тётя/AH\n"));
    const Lexicon lexicon = Lexicon::load(dic, aff, QString());
    // Size counts stems, not derived forms: four entries here however many words they generate.
    QCOMPARE(lexicon.size(), 4);
    // "мамой" traces as "мама" ending in "ма", which matches "[^жш]а", so the "а" is stripped and
    // "ой" added; "передома" combines P with B because both allow cross products.
    const QStringList known = {"мама", "мамы", "мамой",    "дома",     "домом",   "домик",   "лесом",
                               "тети", "тетю", "перемама", "перемамы", "передом", "передома"};
    for (const QString& word : known)
        QVERIFY2(lexicon.contains(word), qPrintable(word));
    // "тетей": A's rules are for "-а"; "передомик": N allows no prefix with it.
    const QStringList unknown = {"мамаой", "мамом", "тетей", "перелес", "передомик", "пере", "ом", "мамах"};
    for (const QString& word : unknown)
        QVERIFY2(!lexicon.contains(word), qPrintable(word));
    // Both the prefix and the suffix are undone to reach the one stem.
    QCOMPARE(lexicon.lemmas(u"перемамой"), QStringList{"мама"});
    // The lemma comes back in folded lower case, as "тетя" rather than the "Тётя" the file holds.
    QCOMPARE(lexicon.lemmas(u"тети"), QStringList{"тетя"});
}

void TestLexicon::examplesOfAFixture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString aff = dir.filePath("fixture.aff");
    const QString dic = dir.filePath("fixture.dic");
    const QString list = dir.filePath("fixture.txt");
    QVERIFY(writeFile(aff, "SET UTF-8\n"
                           "SFX A Y 2\n"
                           "SFX A ок ка ок\n"
                           "SFX A ок ку ок\n"
                           "SFX B Y 1\n"
                           "SFX B а ой а\n"));
    QVERIFY(writeFile(dic, "2\n"
                           "узелок/A\n"
                           "мама/B\n"));
    // Each list line holds a word and optionally an example dictionary word whose affix rules it
    // borrows; "#" lines are comments, and "апноэ" has no example.
    QVERIFY(writeFile(list, "# комментарий\n"
                            "тромбок узелок\n"
                            "фиброма мама\n"
                            "миома папа\n"
                            "апноэ\n"));
    // "тромбок" takes узелок's rules A, which replace "ок" with "ка" or "ку"; "фиброма" takes
    // мама's rule B, giving "фибромой".
    const Lexicon lexicon = Lexicon::load(dic, aff, list);
    // The example's rules reach forms the stems do not: the fleeting vowel of "-ок".
    for (const char* word : {"тромбок", "тромбка", "тромбку", "фиброма", "фибромой", "апноэ"})
        QVERIFY2(lexicon.contains(QString::fromUtf8(word)), word);
    // Each word takes its own example's rules only.
    for (const char* word : {"тромбкой", "фибромка"})
        QVERIFY2(!lexicon.contains(QString::fromUtf8(word)), word);
    // The lemma of a form reached through an example is the list word, not the example.
    QCOMPARE(lexicon.lemmas(u"тромбка"), QStringList{"тромбок"});
    // An example the dictionary lacks is told; its word is still known by its stems.
    QVERIFY(lexicon.contains(u"миомой"));
    // The warning names the file by its base name, not its full temporary path.
    QCOMPARE(lexicon.warnings(), QStringList{"fixture.txt: examples the dictionary does not know: папа"});
}

void TestLexicon::malformedLinesSkipped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString aff = dir.filePath("broken.aff");
    const QString dic = dir.filePath("broken.dic");
    const QString list = dir.filePath("broken.txt");
    // The test expects three malformed lines here: the group header with a word for its count, the
    // rule under that header and the rule with an unclosed class.
    QVERIFY(writeFile(aff, "SET UTF-8\n"
                           "SFX A Y 1\n"
                           "SFX A а ы а\n"
                           "SFX Q Y два\n"   // a count that is not a number
                           "SFX Q 0 ами .\n" // a rule of that broken group
                           "SFX D Y 3\n"
                           "SFX D 0 ми [ая\n" // an unclosed class
                           "SFX D 0 х я\n")); // one rule short of the three declared
    QVERIFY(writeFile(dic, "3\n"
                           "мама/AD\n"
                           "/A\n"
                           "няня/D\n"));
    QVERIFY(writeFile(list, "# комментарий\n"
                            "\n"
                            "краниалгия\n"
                            "три слова здесь\n"
                            "цефалгия\n"
                            "abc1\n"));
    const Lexicon lexicon = Lexicon::load(dic, aff, list);
    QVERIFY(lexicon.contains(u"мамы"));
    // The surviving D rule still applies: "няня" plus "х" gives "нянях".
    QVERIFY(lexicon.contains(u"нянях"));
    // Rules from the broken Q group and the bad D line generate nothing.
    QVERIFY(!lexicon.contains(u"мамами"));
    QVERIFY(!lexicon.contains(u"нянями"));
    QVERIFY(lexicon.contains(u"цефалгией"));
    // Two valid dictionary stems plus two valid list words.
    QCOMPARE(lexicon.size(), 2 + 2);

    const QString warnings = lexicon.warnings().join(u'\n');
    QVERIFY2(warnings.contains(u"broken.aff: 3 malformed"), qPrintable(warnings));
    QVERIFY2(warnings.contains(u"declares 3 affix rules, 2 follow"), qPrintable(warnings));
    QVERIFY2(warnings.contains(u"broken.dic: 1 malformed line(s) skipped, e.g. line 3"), qPrintable(warnings));
    QVERIFY2(warnings.contains(u"broken.txt: 2 malformed line(s) skipped, e.g. line 4, 6"), qPrintable(warnings));
}

void TestLexicon::eightBitDictionary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString aff = dir.filePath("koi8.aff");
    const QString dic = dir.filePath("koi8.dic");
    // KOI8-R: "SFX A а ы а", then "мама/A" and "ёж".
    QVERIFY(writeFile(aff, "SET KOI8-R\nSFX A Y 1\nSFX A \xC1 \xD9 \xC1\n"));
    QVERIFY(writeFile(dic, "2\n\xCD\xC1\xCD\xC1/A\n\xA3\xD6\n"));
    const Lexicon lexicon = Lexicon::load(dic, aff, QString());
    // A correctly decoded legacy-encoded file yields no warnings.
    QVERIFY(lexicon.warnings().isEmpty());
    QVERIFY(lexicon.contains(u"мамы"));
    QVERIFY(lexicon.contains(u"еж"));
}

void TestLexicon::lookupsFromTwoThreads()
{
    // The medical look-ups stem the word; each thread must get a stemmer of its own.
    const QStringList words = {"краниалгией", "гломерулонефритом", "пневмания", "амоксициллина", "бедреный"};
    // Each call makes 200 rounds over the five words and records every answer in order, so both
    // vectors end with 1000 entries that must match one for one.
    auto run = [&](std::vector<bool>& out) {
        for (int round = 0; round < 200; ++round)
            for (const QString& word : words)
                out.push_back(m_medicalOnly.contains(word));
    };
    std::vector<bool> first;
    std::vector<bool> second;
    // std::ref is needed because std::thread copies its arguments; without it the thread would
    // fill a copy and leave second empty.
    std::thread other(run, std::ref(second));
    run(first);
    other.join();
    QVERIFY(first == second);
    // The first five answers are the first round and pin the expected result per word: known,
    // known, not, known, not.
    QCOMPARE(std::vector<bool>(first.begin(), first.begin() + 5), (std::vector<bool>{true, true, false, true, false}));
}

void TestLexicon::typoCost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    // Costs come in steps of 0.5: cheap slips such as a neighbouring key, a vowel, a voicing pair,
    // a doubling, "ь" for "ъ", "и" for "й" or a swap cost 0.5, and any other edit costs 1.0.
    QTest::addColumn<double>("cost");
    QTest::newRow("neighbouring key") << "кашедь"
                                      << "кашель" << 0.5;
    QTest::newRow("neighbouring key, rows apart") << "почкм"
                                                  << "почка" << 0.5;
    QTest::newRow("vowel for vowel") << "пневмания"
                                     << "пневмония" << 0.5;
    QTest::newRow("voiceless for voiced") << "зуп"
                                          << "зуб" << 0.5;
    QTest::newRow("voiced for voiceless") << "бронхид"
                                          << "бронхит" << 0.5;
    QTest::newRow("doubled letter typed once") << "апендицит"
                                               << "аппендицит" << 0.5;
    QTest::newRow("single letter doubled") << "гастритт"
                                           << "гастрит" << 0.5;
    QTest::newRow("soft sign for hard") << "обьем"
                                        << "объем" << 0.5;
    QTest::newRow("и for й") << "хроническии"
                             << "хронический" << 0.5;
    QTest::newRow("neighbours swapped") << "инфракт"
                                        << "инфаркт" << 0.5;
    QTest::newRow("two slips") << "холицистид"
                               << "холецистит" << 1.0;
    QTest::newRow("unrelated letter") << "почта"
                                      << "почка" << 1.0;
    QTest::newRow("letter left out") << "перелм"
                                     << "перелом" << 1.0;
    QTest::newRow("letter added") << "переклом"
                                  << "перелом" << 1.0;
    // The first-letter rows cost 1 more than the same slip elsewhere (1.0 becomes 2.0, 0.5 becomes
    // 1.5), except doubling, which stays at 0.5.
    QTest::newRow("first letter, unrelated") << "кочка"
                                             << "почка" << 2.0;
    QTest::newRow("first letter, voiced") << "бочка"
                                          << "почка" << 1.5;
    QTest::newRow("first letter left out") << "очка"
                                           << "почка" << 2.0;
    QTest::newRow("first letter added") << "впочка"
                                        << "почка" << 2.0;
    QTest::newRow("first letters swapped") << "опчка"
                                           << "почка" << 1.5;
    QTest::newRow("first letter doubled") << "ппочка"
                                          << "почка" << 0.5;
    QTest::newRow("same") << "почка"
                          << "почка" << 0.0;
}

void TestLexicon::typoCost()
{
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QFETCH(double, cost);
    // A limit of 10 is far above any cost here, so the full cost comes back.
    QCOMPARE(TypoDistance::between(typed, word, 10.0), cost);
    // The limit bounds the answer, not the cost within it.
    QCOMPARE(TypoDistance::between(typed, word, cost), cost);
    // Half a step below the cost is the next lower reachable value, and with that limit the answer
    // must exceed it; the zero-cost row has no lower step, so it is skipped.
    if (cost > 0)
        QVERIFY(TypoDistance::between(typed, word, cost - 0.5) > cost - 0.5);
}

void TestLexicon::typoLimit()
{
    // Nothing alike: over the limit, told as soon as a row proves it.
    QVERIFY(TypoDistance::between(u"абвгдеж", u"зийклмн", 1.0) > 1.0);
    // Lengths too far apart for the limit.
    QVERIFY(TypoDistance::between(u"рак", u"раковина", 2.0) > 2.0);
    // After "трм" every path costs 1, and only the swap two rows back gets under the limit again.
    QCOMPARE(TypoDistance::between(u"трмоб", u"тромб", 0.5), 0.5);
    // With no allowance at all, even the single cheap swap exceeds the limit.
    QVERIFY(TypoDistance::between(u"трмоб", u"тромб", 0.0) > 0.0);
}

void TestLexicon::typoLongWords()
{
    // Words of exactly maxLength are measured normally; replacing the last vowel "а" with "о"
    // gives the vowel-for-vowel cost of 0.5.
    const QString longest(TypoDistance::maxLength, u'а');
    const QString tooLong(TypoDistance::maxLength + 1, u'а');
    QCOMPARE(TypoDistance::between(longest, longest, 1.0), 0.0);
    QCOMPARE(TypoDistance::between(longest, longest.chopped(1) + u'о', 1.0), 0.5);
    // One letter over maxLength is reported as over the limit, even when compared with itself.
    QVERIFY(TypoDistance::between(tooLong, tooLong, 1.0) > 1.0);
    QVERIFY(TypoDistance::between(longest, tooLong, 1.0) > 1.0);
}

// Which slips a word of a given length bears: a short word only a cheap one, a longer one a full
// edit, a long one two slips; a changed first letter none short of a long word.
void TestLexicon::allowance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("withinReach");
    QTest::newRow("two letters, any edit") << "аг"
                                           << "ак" << false;
    QTest::newRow("three letters, a slip") << "зуп"
                                           << "зуб" << true;
    QTest::newRow("three letters, a full edit") << "зум"
                                                << "зуб" << false;
    QTest::newRow("five letters, a full edit") << "почта"
                                               << "почка" << true;
    QTest::newRow("five letters, the first letter") << "мочка"
                                                    << "почка" << false;
    QTest::newRow("seven letters, two full edits") << "перлм"
                                                   << "перелом" << false;
    QTest::newRow("ten letters, two slips") << "холицистид"
                                            << "холецистит" << true;
}

void TestLexicon::allowance()
{
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QFETCH(bool, withinReach);
    // The allowance depends only on the typed word's length; size() is cast to int for allowedFor.
    const double allowed = TypoDistance::allowedFor(int(typed.size()));
    // Within reach means a cost no greater than the allowance: "зуп" costs 0.5 and passes at three
    // letters while "зум" at 1.0 fails, and "почта" at 1.0 passes at five letters while "мочка" at
    // 2.0 fails.
    QCOMPARE(TypoDistance::between(typed, word, allowed) <= allowed, withinReach);
}

// Generates a main that runs the tests without a GUI application; the moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLexicon)
#include "test_lexicon.moc"
