/*
 * Moves a layout's record kinds between memory and its ini section. Reading takes the shared key
 * first, then the kinds in number order, then the order rule and first-load flag, and last checks
 * the kinds that trailers refer to. The layout serves as input too: element numbers are held
 * against its element list, which must be filled beforehand. A bad entry is dropped with a line in
 * the layout's problems and reading goes on, except that a bad count of kinds ends it. Writing
 * erases the section and builds it anew from entries the reader understands.
 */
#include "store/RecordKindsSection.h"

#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"

#include <algorithm>

namespace lintavo {

namespace {

constexpr int MaxKinds = MaxRecordKinds;

// Kind 3 and "CountOf" give Kind3CountOf; an empty `what` is not needed for the name entry, which
// is built without this helper.
QString KindKey(int k, const char* what) {
    return QStringLiteral("Kind%1%2").arg(k).arg(QLatin1String(what));
}

// Serves one read. It keeps references to the file and the layout, so both must outlive it, and it
// adds to the kinds the layout holds without clearing them.
class KindsReader {
public:
    KindsReader(IniFile& file, Layout& layout)
        : file_(file), layout_(layout), section_(layout::Section(layout::RecordKindsSection)) {}

    void Read() {
        RecordKinds& kinds = layout_.kinds;
        // The shared key has to be known before any kind is read, because ReadKind counts a kind's
        // value parts against it when the kind has no key of its own.
        if (const std::optional<QString> key = Find(QStringLiteral("Key")))
            if (std::optional<std::vector<KeyPart>> parts = Key(QStringLiteral("Key"), *key))
                kinds.key = *parts;
        const std::optional<QString> count = Find(QStringLiteral("Kinds"));
        // Without a Kinds entry only the key is taken; order rule and flag stay as the layout has
        // them.
        if (!count)
            return;
        bool ok = false;
        const int declared = count->trimmed().toInt(&ok);
        if (!ok || declared < 0 || declared > MaxKinds) {
            Problem(QStringLiteral("Kinds"),
                    QStringLiteral("\"%1\" is no number of kinds from 0 to %2; no kinds are read")
                        .arg(*count)
                        .arg(MaxKinds));
            return;
        }
        // A kind left out leaves no gap: if Kind2 is dropped, Kind3 becomes the second in the list
        // and is written as Kind2 next time.
        for (int k = 1; k <= declared; ++k)
            if (std::optional<RecordKind> kind = ReadKind(k))
                kinds.kinds.push_back(*kind);
        // Looked up only now, so that a kind dropped above cannot be named as first or last.
        kinds.first = OrderKind(QStringLiteral("First"));
        kinds.last = OrderKind(QStringLiteral("Last"));
        // Only "Yes" sets the flag, in any letter case; a missing entry or any other word clears
        // it.
        kinds.checkAtFirstLoad = Find(QStringLiteral("CheckAtFirstLoad"))
                                     .value_or(QString())
                                     .trimmed()
                                     .compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
        // Has to wait for the whole list, as a trailer may name a kind that comes after it.
        CheckReferences();
    }

private:
    std::optional<QString> Find(const QString& key) { return file_.FindString(section_, key); }

    // The four texts go in with one arg call, so a "%1" inside a file name or a quoted value is
    // not taken for a place to fill.
    void Problem(const QString& key, const QString& what) {
        layout_.problems << QStringLiteral("%1, [%2] %3: %4")
                                .arg(file_.FileName(), section_, key, what);
    }

    // All or nothing: with 5 elements, "1:2+7" fails at element 7 and the good part 1:2 goes too,
    // since a shorter key would no longer fit the values. Parts given as bytes have element 0 and
    // pass the check.
    std::optional<std::vector<KeyPart>> Key(const QString& key, const QString& text) {
        QString why;
        std::optional<std::vector<KeyPart>> parts = ParseKeyParts(text, &why);
        const int elements = static_cast<int>(layout_.elements.size());
        if (parts)
            for (const KeyPart& part : *parts)
                if (part.element > elements) {
                    why = QStringLiteral("element %1 is past the last element, %2")
                              .arg(part.element)
                              .arg(elements);
                    parts.reset();
                    break;
                }
        if (!parts)
            Problem(key, why + QStringLiteral("; left out"));
        return parts;
    }

    // Gives 0 both for a missing entry and for a bad one, but only the bad one is told as a
    // problem. Callers take 0 as "no such element".
    int Element(const QString& key) {
        const std::optional<QString> text = Find(key);
        if (!text)
            return 0;
        bool ok = false;
        const int element = text->trimmed().toInt(&ok);
        if (!ok || element < 1 || element > static_cast<int>(layout_.elements.size())) {
            Problem(key, QStringLiteral("\"%1\" is no element number; left out").arg(*text));
            return 0;
        }
        return element;
    }

    // Gives nothing when the name, key or values are unusable, since the kind could not be named
    // or selected. Trouble with elements, length or checks drops just that part and keeps the
    // kind.
    std::optional<RecordKind> ReadKind(int k) {
        RecordKind kind;
        const QString nameKey = QStringLiteral("Kind%1").arg(k);
        kind.name = Find(nameKey).value_or(QString()).trimmed();
        if (kind.name.isEmpty()) {
            Problem(nameKey, QStringLiteral("the kind has no name; left out"));
            return std::nullopt;
        }
        // Find ignores letter case, so "Detail" after "DETAIL" counts as a repeat. Names must be
        // unique because the order rule and the checks refer to kinds by name.
        if (layout_.kinds.Find(kind.name) >= 0) {
            Problem(nameKey, QStringLiteral("a kind named \"%1\" comes before; left out").arg(kind.name));
            return std::nullopt;
        }
        if (const std::optional<QString> key = Find(KindKey(k, "Key"))) {
            std::optional<std::vector<KeyPart>> parts = Key(KindKey(k, "Key"), *key);
            // A bad key of its own does not fall back to the shared key: the values were written
            // for another key and could select the wrong records.
            if (!parts)
                return std::nullopt;
            kind.key = *parts;
        }
        const QString valuesKey = KindKey(k, "Values");
        // Values are quoted words: their quotes are kept.
        const ParsedKindValues values =
            ParseKindValues(file_.FindQuotedString(section_, valuesKey).value_or(QString()));
        if (!values.problem.isEmpty()) {
            Problem(valuesKey, values.problem + QStringLiteral("; the kind is left out"));
            return std::nullopt;
        }
        kind.values = values.values;
        kind.other = values.other;
        // KeyOf gives the kind's own key or else the shared one, so this is the number of parts
        // its values must have.
        const std::size_t keyParts = layout_.kinds.KeyOf(kind).size();
        // A kind that is only OTHER has no values to compare and so passes without a key.
        if (keyParts == 0 && !kind.values.empty()) {
            Problem(valuesKey, QStringLiteral("there is no key; the kind is left out"));
            return std::nullopt;
        }
        // For the key "1:1+4" a value needs two parts, such as 'H'/1; a lone 'H' has one and drops
        // the kind.
        if (!kind.values.empty() && kind.values.front().size() != keyParts) {
            Problem(valuesKey, QStringLiteral("the values have %1 parts, the key %2; the kind is left out")
                                   .arg(kind.values.front().size())
                                   .arg(keyParts));
            return std::nullopt;
        }
        if (kind.values.empty() && !kind.other) {
            Problem(valuesKey, QStringLiteral("the kind has no values; left out"));
            return std::nullopt;
        }
        // Only one kind can take the records that no other selects; the first one read keeps that
        // role.
        if (kind.other && std::any_of(layout_.kinds.kinds.begin(), layout_.kinds.kinds.end(),
                                      [](const RecordKind& before) { return before.other; })) {
            Problem(valuesKey, QStringLiteral("another kind is OTHER already; OTHER is left out"));
            kind.other = false;
        }
        const QString elementsKey = KindKey(k, "Elements");
        if (const std::optional<QString> elements = Find(elementsKey)) {
            QString why;
            // On failure the list stays empty, which stands for every element.
            if (std::optional<std::vector<int>> list = ParseElementList(
                    *elements, static_cast<int>(layout_.elements.size()), &why))
                kind.elements = *list;
            else
                Problem(elementsKey, why + QStringLiteral("; the kind shows every element"));
        }
        if (const std::optional<QString> length = Find(KindKey(k, "Length"))) {
            bool ok = false;
            kind.length = length->trimmed().toLongLong(&ok);
            // Back to 0, which means any length, so that a negative number does not stay in the
            // kind.
            if (!ok || kind.length < 1) {
                kind.length = 0;
                Problem(KindKey(k, "Length"),
                        QStringLiteral("\"%1\" is no length; left out").arg(*length));
            }
        }
        // Must come before ReadCountScope, which looks at countElement to decide whether a clash
        // or an unknown word matters.
        kind.countElement = Element(KindKey(k, "CountElement"));
        ReadCountScope(k, kind);
        kind.sumElement = Element(KindKey(k, "SumElement"));
        kind.sumOf = Element(KindKey(k, "SumOf"));
        kind.sumKind = Find(KindKey(k, "SumKind")).value_or(QString()).trimmed();
        kind.hashElement = Element(KindKey(k, "HashElement"));
        kind.hashOf = Element(KindKey(k, "HashOf"));
        kind.hashKind = Find(KindKey(k, "HashKind")).value_or(QString()).trimmed();
        return kind;
    }

    // CountKind=NAME, CountKinds=A, B or CountOf=ALL | ALL-BUT-FIRST-LAST | BLOCKS.
    void ReadCountScope(int k, RecordKind& kind) {
        const std::optional<QString> one = Find(KindKey(k, "CountKind"));
        const std::optional<QString> several = Find(KindKey(k, "CountKinds"));
        const std::optional<QString> of = Find(KindKey(k, "CountOf"));
        // CountKind wins over CountKinds when both are there, and its text is one name, not split
        // at commas.
        if (one)
            kind.countKinds = QStringList{one->trimmed()};
        else if (several)
            for (const QString& name : several->split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!name.trimmed().isEmpty())
                    kind.countKinds << name.trimmed();
        if (!of)
            return;
        // With no count element nothing is told here; CheckReferences later resets the scope and
        // the names together.
        if ((one || several) && kind.countElement > 0) {
            Problem(KindKey(k, "CountOf"),
                    QStringLiteral("the count names its kinds already; left out"));
            return;
        }
        if (const std::optional<CountScope> scope = CountScopeOfWord(*of)) {
            kind.countScope = *scope;
        } else if (kind.countElement > 0) {
            Problem(KindKey(k, "CountOf"),
                    QStringLiteral("\"%1\" is none of ALL, ALL-BUT-FIRST-LAST, BLOCKS; the check "
                                   "is left out")
                        .arg(*of));
            // Dropping the check avoids counting by the default scope, which would give a
            // different total from the one meant.
            kind.countElement = 0;
        }
    }

    QString OrderKind(const QString& key) {
        const QString name = Find(key).value_or(QString()).trimmed();
        if (!name.isEmpty() && layout_.kinds.Find(name) < 0) {
            Problem(key, QStringLiteral("there is no kind named \"%1\"; left out").arg(name));
            return {};
        }
        return name;
    }

    // A trailer's checks name kinds that exist.
    void CheckReferences() {
        RecordKinds& kinds = layout_.kinds;
        for (RecordKind& kind : kinds.kinds) {
            const int k = kinds.Find(kind.name) + 1;
            // True when the name can stand: it is a known kind, or it is empty and no check needs
            // it. An unknown name is told as a problem even when its check has no element.
            auto check = [&](QString& name, const char* key, bool needed) {
                if (!needed && name.isEmpty())
                    return true;
                if (!name.isEmpty() && kinds.Find(name) >= 0)
                    return true;
                Problem(KindKey(k, key),
                        name.isEmpty() ? QStringLiteral("missing; the check is left out")
                                       : QStringLiteral("there is no kind named \"%1\"; the check "
                                                        "is left out")
                                             .arg(name));
                return false;
            };
            if (kind.countScope == CountScope::Kinds) {
                const char* key = kind.countKinds.size() > 1 ? "CountKinds" : "CountKind";
                // The loop below does nothing for an empty list, so an empty name is passed here
                // to have the missing entry told.
                if (kind.countKinds.isEmpty()) {
                    QString none;
                    if (!check(none, key, kind.countElement > 0))
                        kind.countElement = 0;
                }
                for (QString& name : kind.countKinds)
                    if (!check(name, key, kind.countElement > 0)) {
                        kind.countElement = 0;
                        break;
                    }
            }
            // Reached by a count that never was and by one dropped just above; both end in the
            // default state, with no leftover names or scope.
            if (kind.countElement == 0) {
                kind.countKinds.clear();
                kind.countScope = CountScope::Kinds;
            }
            TotalReferences(k, kind.sumElement, kind.sumOf, kind.sumKind, "Sum", check);
            TotalReferences(k, kind.hashElement, kind.hashOf, kind.hashKind, "Hash", check);
        }
    }

    // A sum's (or hash total's) element, the element summed and its kind: all or none.
    template <typename Check>
    void TotalReferences(int k, int& element, int& of, QString& kind, const char* what,
                         Check& check) {
        const QString word = QLatin1String(what);
        const QByteArray kindKey = (word + QStringLiteral("Kind")).toLatin1();
        // Both conditions can hold, and then two problems are told: one for the kind and one for
        // the missing Of entry.
        if (!check(kind, kindKey.constData(), element > 0) || (element > 0 && of == 0)) {
            if (element > 0 && of == 0)
                Problem(KindKey(k, (word + QStringLiteral("Of")).toLatin1().constData()),
                        QStringLiteral("missing; the check is left out"));
            element = 0;
        }
        if (element == 0) {
            kind.clear();
            of = 0;
        }
    }

    IniFile& file_;
    Layout& layout_;
    QString section_;
};

} // namespace

void ReadRecordKindsSection(IniFile& file, Layout& layout) {
    KindsReader(file, layout).Read();
}

// Writes "No" instead of removing the entry; Read takes anything but "Yes" as not set.
void ForgetCheckAtFirstLoad(IniFile& file) {
    file.WriteString(layout::Section(layout::RecordKindsSection), QStringLiteral("CheckAtFirstLoad"),
                     QStringLiteral("No"));
    file.UpdateFile();
}

void WriteRecordKindsSection(IniFile& file, const Layout& layout) {
    const QString section = layout::Section(layout::RecordKindsSection);
    // Erasing first removes entries of kinds that no longer exist: after going from 5 kinds to 3,
    // no Kind4 or Kind5 lines remain. UpdateFile is not called here, unlike in
    // ForgetCheckAtFirstLoad.
    file.EraseSection(section);
    const RecordKinds& kinds = layout.kinds;
    // A key without kinds is still kept, written with Kinds=0.
    if (kinds.Empty() && kinds.key.empty())
        return;
    auto write = [&](const QString& key, const QString& value) {
        file.WriteString(section, key, value);
    };
    if (!kinds.key.empty())
        write(QStringLiteral("Key"), FormatKeyParts(kinds.key));
    write(QStringLiteral("Kinds"), QString::number(kinds.kinds.size()));
    for (std::size_t i = 0; i < kinds.kinds.size(); ++i) {
        const RecordKind& kind = kinds.kinds[i];
        const int k = static_cast<int>(i) + 1;
        write(QStringLiteral("Kind%1").arg(k), kind.name);
        if (!kind.key.empty())
            write(KindKey(k, "Key"), FormatKeyParts(kind.key));
        // Written for each kind, as the reader leaves out a kind with neither values nor OTHER.
        write(KindKey(k, "Values"), FormatKindValues(kind.values, kind.other));
        if (!kind.elements.empty())
            write(KindKey(k, "Elements"), FormatElementList(kind.elements));
        if (kind.length > 0)
            write(KindKey(k, "Length"), QString::number(kind.length));
        if (kind.countElement > 0) {
            write(KindKey(k, "CountElement"), QString::number(kind.countElement));
            // One form only is written, because the reader reports CountOf beside named kinds as a
            // clash.
            if (kind.countScope != CountScope::Kinds)
                write(KindKey(k, "CountOf"), CountScopeWord(kind.countScope));
            else if (kind.countKinds.size() == 1)
                write(KindKey(k, "CountKind"), kind.countKinds.front());
            else
                write(KindKey(k, "CountKinds"), kind.countKinds.join(QStringLiteral(", ")));
        }
        if (kind.sumElement > 0) {
            write(KindKey(k, "SumElement"), QString::number(kind.sumElement));
            write(KindKey(k, "SumOf"), QString::number(kind.sumOf));
            write(KindKey(k, "SumKind"), kind.sumKind);
        }
        if (kind.hashElement > 0) {
            write(KindKey(k, "HashElement"), QString::number(kind.hashElement));
            write(KindKey(k, "HashOf"), QString::number(kind.hashOf));
            write(KindKey(k, "HashKind"), kind.hashKind);
        }
    }
    if (!kinds.first.isEmpty())
        write(QStringLiteral("First"), kinds.first);
    if (!kinds.last.isEmpty())
        write(QStringLiteral("Last"), kinds.last);
    if (kinds.checkAtFirstLoad)
        write(QStringLiteral("CheckAtFirstLoad"), QStringLiteral("Yes"));
}

} // namespace lintavo
