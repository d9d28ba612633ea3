#include "store/RecordKindsSection.h"

#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"

#include <algorithm>

namespace lintavo {

namespace {

constexpr int MaxKinds = MaxRecordKinds;

QString KindKey(int k, const char* what) {
    return QStringLiteral("Kind%1%2").arg(k).arg(QLatin1String(what));
}

class KindsReader {
public:
    KindsReader(IniFile& file, Layout& layout)
        : file_(file), layout_(layout), section_(layout::Section(layout::RecordKindsSection)) {}

    void Read() {
        RecordKinds& kinds = layout_.kinds;
        if (const std::optional<QString> key = Find(QStringLiteral("Key")))
            if (std::optional<std::vector<KeyPart>> parts = Key(QStringLiteral("Key"), *key))
                kinds.key = *parts;
        const std::optional<QString> count = Find(QStringLiteral("Kinds"));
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
        for (int k = 1; k <= declared; ++k)
            if (std::optional<RecordKind> kind = ReadKind(k))
                kinds.kinds.push_back(*kind);
        kinds.first = OrderKind(QStringLiteral("First"));
        kinds.last = OrderKind(QStringLiteral("Last"));
        CheckReferences();
    }

private:
    std::optional<QString> Find(const QString& key) { return file_.FindString(section_, key); }

    void Problem(const QString& key, const QString& what) {
        layout_.problems << QStringLiteral("%1, [%2] %3: %4")
                                .arg(file_.FileName(), section_, key, what);
    }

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

    std::optional<RecordKind> ReadKind(int k) {
        RecordKind kind;
        const QString nameKey = QStringLiteral("Kind%1").arg(k);
        kind.name = Find(nameKey).value_or(QString()).trimmed();
        if (kind.name.isEmpty()) {
            Problem(nameKey, QStringLiteral("the kind has no name; left out"));
            return std::nullopt;
        }
        if (layout_.kinds.Find(kind.name) >= 0) {
            Problem(nameKey, QStringLiteral("a kind named \"%1\" comes before; left out").arg(kind.name));
            return std::nullopt;
        }
        if (const std::optional<QString> key = Find(KindKey(k, "Key"))) {
            std::optional<std::vector<KeyPart>> parts = Key(KindKey(k, "Key"), *key);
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
        const std::size_t keyParts = layout_.kinds.KeyOf(kind).size();
        if (keyParts == 0 && !kind.values.empty()) {
            Problem(valuesKey, QStringLiteral("there is no key; the kind is left out"));
            return std::nullopt;
        }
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
        if (kind.other && std::any_of(layout_.kinds.kinds.begin(), layout_.kinds.kinds.end(),
                                      [](const RecordKind& before) { return before.other; })) {
            Problem(valuesKey, QStringLiteral("another kind is OTHER already; OTHER is left out"));
            kind.other = false;
        }
        const QString elementsKey = KindKey(k, "Elements");
        if (const std::optional<QString> elements = Find(elementsKey)) {
            QString why;
            if (std::optional<std::vector<int>> list = ParseElementList(
                    *elements, static_cast<int>(layout_.elements.size()), &why))
                kind.elements = *list;
            else
                Problem(elementsKey, why + QStringLiteral("; the kind shows every element"));
        }
        if (const std::optional<QString> length = Find(KindKey(k, "Length"))) {
            bool ok = false;
            kind.length = length->trimmed().toLongLong(&ok);
            if (!ok || kind.length < 1) {
                kind.length = 0;
                Problem(KindKey(k, "Length"),
                        QStringLiteral("\"%1\" is no length; left out").arg(*length));
            }
        }
        kind.countElement = Element(KindKey(k, "CountElement"));
        kind.countKind = Find(KindKey(k, "CountKind")).value_or(QString()).trimmed();
        kind.sumElement = Element(KindKey(k, "SumElement"));
        kind.sumOf = Element(KindKey(k, "SumOf"));
        kind.sumKind = Find(KindKey(k, "SumKind")).value_or(QString()).trimmed();
        return kind;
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
            if (!check(kind.countKind, "CountKind", kind.countElement > 0)) {
                kind.countElement = 0;
                kind.countKind.clear();
            }
            if (!check(kind.sumKind, "SumKind", kind.sumElement > 0) ||
                (kind.sumElement > 0 && kind.sumOf == 0)) {
                if (kind.sumElement > 0 && kind.sumOf == 0)
                    Problem(KindKey(k, "SumOf"), QStringLiteral("missing; the check is left out"));
                kind.sumElement = 0;
                kind.sumOf = 0;
                kind.sumKind.clear();
            }
            if (kind.countElement == 0)
                kind.countKind.clear();
            if (kind.sumElement == 0) {
                kind.sumKind.clear();
                kind.sumOf = 0;
            }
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

void WriteRecordKindsSection(IniFile& file, const Layout& layout) {
    const QString section = layout::Section(layout::RecordKindsSection);
    file.EraseSection(section);
    const RecordKinds& kinds = layout.kinds;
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
        write(KindKey(k, "Values"), FormatKindValues(kind.values, kind.other));
        if (!kind.elements.empty())
            write(KindKey(k, "Elements"), FormatElementList(kind.elements));
        if (kind.length > 0)
            write(KindKey(k, "Length"), QString::number(kind.length));
        if (kind.countElement > 0) {
            write(KindKey(k, "CountElement"), QString::number(kind.countElement));
            write(KindKey(k, "CountKind"), kind.countKind);
        }
        if (kind.sumElement > 0) {
            write(KindKey(k, "SumElement"), QString::number(kind.sumElement));
            write(KindKey(k, "SumOf"), QString::number(kind.sumOf));
            write(KindKey(k, "SumKind"), kind.sumKind);
        }
    }
    if (!kinds.first.isEmpty())
        write(QStringLiteral("First"), kinds.first);
    if (!kinds.last.isEmpty())
        write(QStringLiteral("Last"), kinds.last);
}

} // namespace lintavo
