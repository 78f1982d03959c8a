#include "Platform/Translation/ScriptLanguageRecognizer.h"

#include <QChar>
#include <QSet>

namespace vistrel {

namespace {

// Words that hardly occur outside English. Those that other Latin-script languages share
// ("a", "an", "as", "in", "me", "on", "or") are left out, so they prove nothing.
const QSet<QString>& englishFunctionWords() {
    static const QSet<QString> words = {
        QStringLiteral("the"),   QStringLiteral("and"),   QStringLiteral("of"),
        QStringLiteral("to"),    QStringLiteral("is"),    QStringLiteral("it"),
        QStringLiteral("that"),  QStringLiteral("for"),   QStringLiteral("with"),
        QStringLiteral("was"),   QStringLiteral("are"),   QStringLiteral("be"),
        QStringLiteral("this"),  QStringLiteral("by"),    QStringLiteral("at"),
        QStringLiteral("from"),  QStringLiteral("have"),  QStringLiteral("has"),
        QStringLiteral("not"),   QStringLiteral("but"),   QStringLiteral("you"),
        QStringLiteral("we"),    QStringLiteral("they"),  QStringLiteral("he"),
        QStringLiteral("she"),   QStringLiteral("his"),   QStringLiteral("her"),
        QStringLiteral("their"), QStringLiteral("which"), QStringLiteral("will"),
        QStringLiteral("would"), QStringLiteral("can"),   QStringLiteral("there"),
        QStringLiteral("been"),  QStringLiteral("were"),  QStringLiteral("all"),
        QStringLiteral("if"),    QStringLiteral("what"),  QStringLiteral("about"),
        QStringLiteral("into"),  QStringLiteral("than"),  QStringLiteral("then"),
        QStringLiteral("its"),   QStringLiteral("our"),   QStringLiteral("your"),
        QStringLiteral("my"),    QStringLiteral("so"),    QStringLiteral("do"),
        QStringLiteral("does"),  QStringLiteral("did"),   QStringLiteral("should"),
        QStringLiteral("could"), QStringLiteral("these"), QStringLiteral("those"),
    };
    return words;
}

// At least one word in ten a function word: English prose has far more.
constexpr int wordsPerFunctionWord = 10;

struct Votes {
    qsizetype hangul = 0;
    qsizetype latin = 0;
    qsizetype other = 0;
    qsizetype latinWords = 0;
    qsizetype functionWords = 0;

    void endWord(QString& word) {
        if (word.isEmpty())
            return;
        ++latinWords;
        if (englishFunctionWords().contains(word))
            ++functionWords;
        word.clear();
    }
    bool readsAsEnglish() const {
        return functionWords > 0 && functionWords * wordsPerFunctionWord >= latinWords;
    }
};

Votes counted(QStringView text) {
    Votes votes;
    QString word;
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t character = text[index].unicode();
        if (text[index].isHighSurrogate() && index + 1 < text.size() &&
            text[index + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        if (!QChar::isLetter(character)) {
            // Accents written as combining marks stay inside their word: an accented "the" is no
            // English word.
            if (QChar::category(character) != QChar::Mark_NonSpacing)
                votes.endWord(word);
            else if (!word.isEmpty())
                word.append(QString::fromUcs4(&character, 1));
            continue;
        }
        switch (QChar::script(character)) {
        case QChar::Script_Hangul:
            votes.endWord(word);
            ++votes.hangul;
            break;
        case QChar::Script_Latin:
            ++votes.latin;
            word.append(QString::fromUcs4(&character, 1).toLower());
            break;
        default:
            votes.endWord(word);
            ++votes.other;
            break;
        }
    }
    votes.endWord(word);
    return votes;
}

} // namespace

std::optional<LanguageHypothesis>
ScriptLanguageRecognizer::dominantLanguage(QStringView text) const {
    const Votes votes = counted(text);
    const qsizetype english = votes.readsAsEnglish() ? votes.latin : 0;
    const qsizetype unknown = votes.other + (votes.latin - english);
    const qsizetype total = votes.hangul + votes.latin + votes.other;
    const qsizetype best = std::max(votes.hangul, english);
    if (total == 0 || best <= unknown)
        return std::nullopt;
    const QString language = votes.hangul >= english ? QStringLiteral("ko") : QStringLiteral("en");
    return LanguageHypothesis{language, double(best) / double(total)};
}

} // namespace vistrel
