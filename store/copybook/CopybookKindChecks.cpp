/*
 * Guesses from the words in a trailer record's field names which count, hash total and sum it
 * carries, and writes the guesses into the layout's kinds. A marker word in the caption decides
 * the sort of check, and the words left over name what is counted or added up. The kinds and
 * elements must be complete before this runs, since detail kinds are looked up by name and fields
 * by element number. The trailer has one slot for each sort of check; the first field that fits
 * takes it, and a later one only gets a note.
 */
#include "store/copybook/CopybookKindChecks.h"

#include <algorithm>

namespace lintavo {

namespace {

// Splits a caption into upper-case words: "TRL-REC.TRL-DTL-COUNT(2)" gives TRL, DTL, COUNT. The
// comparisons below are case-sensitive and rely on the upper-casing.
QStringList WordsOf(const QString& name) {
    // A caption may be qualified ("DTL-REC.BALANCE", "AMOUNT(2)"): its own name is the last part.
    const QString own = name.section(QLatin1Char('('), 0, 0).section(QLatin1Char('.'), -1);
    return own.trimmed().toUpper().split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

// Endings count too, so RECCNT and RECCOUNT pass. ACCOUNT and SUBACCOUNT also end in COUNT and are
// kept out, so that TRL-TOTAL-ACCOUNT reaches the test for a total.
bool IsCountWord(const QString& w) {
    return w == QLatin1String("COUNT") || w == QLatin1String("CNT") || w.endsWith(QLatin1String("CNT")) ||
           (w.endsWith(QLatin1String("COUNT")) && !w.endsWith(QLatin1String("ACCOUNT")));
}

bool IsTotalWord(const QString& w) {
    return w == QLatin1String("TOTAL") || w == QLatin1String("TOT");
}

bool IsHashWord(const QString& w) {
    return w == QLatin1String("HASH") || w == QLatin1String("HASHTOT");
}

// The words of a trailer's field that name what it counts or sums: without the marker words,
// the words of the trailer kind's name (TRL of TRL-REC) and the record's plain words.
QStringList Rest(const QStringList& words, const QString& trailerName) {
    static const QStringList plain{QStringLiteral("REC"), QStringLiteral("RECS"),
                                   QStringLiteral("RECORD"), QStringLiteral("RECORDS"),
                                   QStringLiteral("OF"), QStringLiteral("NUM"), QStringLiteral("NO")};
    const QStringList own = WordsOf(trailerName);
    QStringList rest;
    // TRL-HASH-TOTAL-ACCT in TRL-REC leaves ACCT. The result may be empty, as for
    // TRL-RECORD-COUNT: a count then takes every detail kind, while a total finds no field.
    for (const QString& w : words)
        if (!IsCountWord(w) && !IsTotalWord(w) && !IsHashWord(w) && !plain.contains(w) && !own.contains(w))
            rest << w;
    return rest;
}

class Proposer {
public:
    Proposer(CopybookLayout& layout, std::vector<CopybookProblem>& notes)
        : layout_(layout), kinds_(layout.kinds), notes_(notes) {}

    void Propose() {
        // With fewer than three kinds there is no detail kind between the first and the last.
        if (kinds_.kinds.size() < 3)
            return;
        RecordKind& header = kinds_.kinds.front();
        RecordKind& trailer = kinds_.kinds.back();
        kinds_.first = header.name;
        kinds_.last = trailer.name;
        Note(QStringLiteral("proposed check: one %1 record first and one %2 record last (the first "
                            "and the last 01 level)")
                 .arg(header.name, trailer.name));
        for (std::size_t k = 1; k + 1 < kinds_.kinds.size(); ++k)
            details_ << kinds_.kinds[k].name;
        for (const int e : trailer.elements) {
            const CopybookElement& element = Element(e);
            if (!element.type.IsNumber())
                continue;
            const QStringList words = WordsOf(element.caption);
            // The order of the tests matters: a HASH-TOTAL field holds both marker words and must
            // be taken as a hash total before the test for a plain total sees it.
            if (std::any_of(words.begin(), words.end(), IsCountWord))
                ProposeCount(trailer, e, Rest(words, trailer.name));
            else if (std::any_of(words.begin(), words.end(), IsHashWord))
                ProposeTotal(trailer, e, Rest(words, trailer.name), true);
            else if (std::any_of(words.begin(), words.end(), IsTotalWord))
                ProposeTotal(trailer, e, Rest(words, trailer.name), false);
        }
    }

private:
    // Element numbers start at 1, which leaves 0 free to mean an unset slot in the trailer; e must
    // therefore be 1 or more here.
    const CopybookElement& Element(int e) const {
        return layout_.elements[static_cast<std::size_t>(e - 1)];
    }

    void Note(const QString& text) { notes_.push_back({QString(), 0, text, true}); }

    void ProposeCount(RecordKind& trailer, int e, const QStringList& rest) {
        const QString caption = Element(e).caption;
        if (trailer.countElement > 0) {
            Note(QStringLiteral("no check proposed for %1: %2 counts already").arg(caption, Caption(trailer.countElement)));
            return;
        }
        QStringList counted;
        if (rest.contains(QLatin1String("BLOCK")) || rest.contains(QLatin1String("BLOCKS")) ||
            rest.contains(QLatin1String("BLK"))) {
            trailer.countElement = e;
            trailer.countScope = CountScope::Blocks;
            Note(QStringLiteral("proposed check: %1 counts the blocks (of a bdw file)").arg(caption));
            return;
        }
        // A kind the name names (TRL-DTL-COUNT), else every detail kind.
        for (const QString& name : details_)
            if (!rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [&](const QString& w) {
                    return WordsOf(name).contains(w);
                }))
                counted << name;
        // TRL-DTL-COUNT leaves DTL, which picks DTL-REC alone. One kind must hold all the words
        // left, so TRL-DTL-ADJ-COUNT matches neither DTL-REC nor ADJ-REC and falls back to all
        // detail kinds.
        if (counted.isEmpty())
            counted = details_;
        trailer.countElement = e;
        trailer.countKinds = counted;
        Note(QStringLiteral("proposed check: %1 counts the %2 records").arg(caption, counted.join(QStringLiteral(" and "))));
    }

    // Searches all detail kinds twice: first for a field whose words equal the rest, then for one
    // that merely contains them. For the rest BALANCE, a field named BALANCE in a later kind thus
    // wins over DTL-BALANCE in an earlier one.
    void ProposeTotal(RecordKind& trailer, int e, const QStringList& rest, bool hash) {
        const QString caption = Element(e).caption;
        const QString sort = hash ? QStringLiteral("hash total") : QStringLiteral("sum");
        int& element = hash ? trailer.hashElement : trailer.sumElement;
        if (element > 0) {
            Note(QStringLiteral("no check proposed for %1: %2 is the %3 already").arg(caption, Caption(element), sort));
            return;
        }
        // The detail field whose name is the rest (BALANCE), else one whose name holds its words.
        for (const bool whole : {true, false})
            for (const QString& name : details_) {
                const RecordKind& detail = kinds_.kinds[static_cast<std::size_t>(kinds_.Find(name))];
                for (const int d : detail.elements) {
                    const QStringList words = WordsOf(Element(d).caption);
                    // An empty rest has to be refused here, because all_of over no words is true
                    // and would accept the first numeric field.
                    if (rest.isEmpty() || !Element(d).type.IsNumber() ||
                        !(whole ? words == rest
                                : std::all_of(rest.begin(), rest.end(),
                                              [&](const QString& w) { return words.contains(w); })))
                        continue;
                    // This is a reference into the trailer, so the assignment fills its hash or
                    // sum slot.
                    element = e;
                    (hash ? trailer.hashOf : trailer.sumOf) = d;
                    (hash ? trailer.hashKind : trailer.sumKind) = name;
                    Note(QStringLiteral("proposed check: %1 is the %2 of %3 over the %4 records%5")
                             .arg(caption, sort, Caption(d), name,
                                  hash ? QStringLiteral(", kept to its %1 digits").arg(Element(e).type.digits)
                                       : QString()));
                    return;
                }
            }
        // The slot is still unset at this point, so a later field of the trailer can take it.
        Note(QStringLiteral("no check proposed for %1: its name names no numeric field of %2 to "
                            "take the %3 of (Layout Details, Record Kinds... sets one)")
                 .arg(caption, details_.join(QStringLiteral(", ")), sort));
    }

    QString Caption(int e) const { return Element(e).caption; }

    CopybookLayout& layout_;
    // Refers to the kinds inside layout_, so the proposals change the caller's layout directly.
    RecordKinds& kinds_;
    std::vector<CopybookProblem>& notes_;
    QStringList details_;
};

} // namespace

void ProposeKindChecks(CopybookLayout& layout, std::vector<CopybookProblem>& notes) {
    Proposer(layout, notes).Propose();
    // Set after the proposals, and also when Propose returned early, so an earlier value never
    // survives.
    layout.kinds.checkAtFirstLoad = layout.kinds.HasChecks();
}

} // namespace lintavo
