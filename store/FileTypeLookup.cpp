/*
 * Looks up a file type name in the catalogue and, for a name that is not there, builds a message
 * that helps the user correct it. FindCatalogueEntry and UnknownFileTypeText each read the
 * catalogue for themselves and share no state, so either can be called alone. The message lists
 * the known types and takes its suggestion from NearestName, which ranks them by edit distance.
 */
#include "store/FileTypeLookup.h"

#include "platform/Text.h"
#include "store/Catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace lintavo {

namespace {

// Levenshtein distance on case-folded text, keeping two rows of the table. Before each pass
// previous[j] is the cost of turning the first i - 1 letters of `a` into the first j letters of
// `b`; "abc" to "abd" costs 1.
qsizetype EditDistance(const QString& first, const QString& second) {
    const QString a = first.toCaseFolded();
    const QString b = second.toCaseFolded();
    std::vector<qsizetype> previous(static_cast<std::size_t>(b.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    // Building j letters from an empty text takes j insertions.
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto k = static_cast<std::size_t>(j);
            const qsizetype substitution = previous[k - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[k] = std::min({previous[k] + 1, current[k - 1] + 1, substitution});
        }
        // The finished row moves to `previous`, which is why the result is read there; when `a` is
        // empty the loop never runs and the answer is the length of `b`.
        std::swap(previous, current);
    }
    return previous.back();
}

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The comparison is exact, letter case included, so a name differing only in case is not found but
// can still be suggested by NearestName.
std::optional<QByteArray> FindCatalogueEntry(const QString& name) {
    for (const QByteArray& entry : ReadCatalogueBytes()) {
        if (Trim(DecodeBytes(ToView(entry))) == name)
            return QByteArray(TrimBytes(ToView(entry)).data(),
                              static_cast<qsizetype>(TrimBytes(ToView(entry)).size()));
    }
    return std::nullopt;
}

QString NearestName(const QString& name, const QStringList& candidates) {
    QString nearest;
    qsizetype best = 0;
    for (const QString& candidate : candidates) {
        const qsizetype distance = EditDistance(name, candidate);
        // An empty `nearest` marks that there is no candidate yet, so the starting 0 in `best` is
        // not taken for a perfect match. On a tie the earlier candidate stays.
        if (nearest.isEmpty() || distance < best) {
            nearest = candidate;
            best = distance;
        }
    }
    // A slip: a few letters, fewer than a third of the name (a name differing only in letter
    // case or blanks is always near).
    const qsizetype allowed = std::max<qsizetype>(2, std::min(name.size(), nearest.size()) / 3);
    // The shorter of the two names sets the limit: 6 letters allow 2 edits and 12 allow 4, but
    // never fewer than 2.
    return !nearest.isEmpty() && best <= allowed ? nearest : QString();
}

QString UnknownFileTypeText(const QString& name, bool layoutOption) {
    const QString catalogue = QFileInfo(CatalogueFileName()).absoluteFilePath();
    const QString folder = QDir::toNativeSeparators(QFileInfo(catalogue).absolutePath());
    QStringList known;
    bool exists = QFileInfo::exists(catalogue);
    if (exists) {
        for (const QByteArray& entry : ReadCatalogueBytes()) {
            const QString type = Trim(DecodeBytes(ToView(entry)));
            // Blank entries are dropped, so a catalogue of blank lines is reported as listing no
            // types.
            if (!type.isEmpty())
                known << type;
        }
    }
    QString text;
    if (!exists) {
        // Passing the three values in one arg call fills them in together, so a "%2" typed in the
        // name is not taken for a placeholder.
        text = QStringLiteral("%1 is not a file type: there is no %2 in %3.")
                   .arg(Quoted(name), CatalogueFileName(), folder);
    } else {
        text = QStringLiteral("%1 is not a file type of %2.")
                   .arg(Quoted(name), QDir::toNativeSeparators(catalogue));
        if (known.isEmpty()) {
            text += QStringLiteral(" It lists no types.");
        } else {
            QStringList quoted;
            for (const QString& type : known)
                quoted << Quoted(type);
            text += QStringLiteral(" Known types: ") + quoted.join(QStringLiteral(", ")) +
                    QLatin1Char('.');
            const QString nearest = NearestName(name, known);
            if (!nearest.isEmpty())
                text += QStringLiteral(" Did you mean ") + Quoted(nearest) + QLatin1Char('?');
        }
    }
    // Added whether or not the catalogue exists, since a layout file can be named without it.
    if (layoutOption)
        text += QStringLiteral(" A layout file can also be named with --layout FILE.ini.");
    return text;
}

} // namespace lintavo
