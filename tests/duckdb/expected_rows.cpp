// Writes, as JSON Lines, what a view of `lintavo sql` over fixed-length records must read: for
// every record of every file (in the order given), each element decoded by the grid's one rule
// (DecodeElement), and for a number also "<name>_valid"; a value that does not decode is null.
// Usage: expected_rows LAYOUT.ini FILE...
#include "ElementDecoding.h"
#include "IniFile.h"
#include "Layout.h"
#include "RecordCutting.h"
#include "RecordExport.h"
#include "RecordFileLoading.h"
#include "SqlDecoding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

using namespace lintavo;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fputs("Usage: expected_rows LAYOUT.ini FILE...\n", stderr);
        return 2;
    }
    IniFile file(arguments[1], QFileInfo(arguments[1]).fileName());
    const Layout layout = ReadLayout(file);
    QStringList captions = layout.captions.mid(0, layout.CutColumns());
    while (captions.size() < layout.CutColumns())
        captions << QString();
    // The names: each caption, and "<caption>_valid" after each number, made unique together.
    QStringList wanted;
    std::vector<std::pair<int, bool>> columns;
    for (int c = 0; c < layout.CutColumns(); ++c) {
        const QString caption =
            captions[c].trimmed().isEmpty() ? QStringLiteral("Element %1").arg(c + 1) : captions[c];
        wanted << caption;
        columns.emplace_back(c, false);
        if (layout.elements[std::size_t(c)].width > 0 && HasValidColumn(layout.types[std::size_t(c)])) {
            wanted << caption + QStringLiteral("_valid");
            columns.emplace_back(c, true);
        }
    }
    const QStringList names = UniqueKeys(wanted, Qt::CaseInsensitive);
    DecodedValue value;
    for (const QString& path : arguments.mid(2)) {
        const auto text = LoadRecordFile(path, layout.records, false);
        for (std::size_t row = 0; row < text->LineCount(); ++row) {
            QJsonObject object;
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const auto [c, valid] = columns[k];
                const ElementSpan& span = layout.elements[std::size_t(c)];
                const std::string_view bytes = ExtractElement(text->Line(row), span.start, span.width);
                DecodeElement(bytes, layout.types[std::size_t(c)], layout.codePage, value);
                const bool ok = value.status != ValueStatus::Invalid;
                if (valid)
                    object.insert(names[qsizetype(k)], ok);
                else
                    object.insert(names[qsizetype(k)],
                                  ok ? QJsonValue(QString::fromStdString(value.text)) : QJsonValue());
            }
            // Keys in column order: JSON objects sort theirs, so the order is written apart.
            QJsonObject line{{"names", QJsonValue::fromVariant(QVariant(names))}, {"row", object}};
            std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
            std::fputc('\n', stdout);
        }
    }
    return 0;
}
