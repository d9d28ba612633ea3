#include "ui/OpenTextFileDialog.h"

#include "resources/Messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace lintavo {

namespace {

OpenFileHandler& InstalledHandler() {
    static OpenFileHandler handler;
    return handler;
}

std::optional<QString> ShowRealDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenTextFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the encoding list needs Qt's own dialog
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(QString::fromLatin1(msg::Encoding), &dialog);
        auto* encodings = new QComboBox(&dialog);
        encodings->setObjectName(QStringLiteral("cmbxEncoding"));
        encodings->addItems(EncodingChoices());
        encodings->setCurrentIndex(0);
        label->setBuddy(encodings);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(encodings, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

} // namespace

QStringList EncodingChoices() {
    return {QStringLiteral("ANSI"),    QStringLiteral("ASCII"),
            QStringLiteral("Unicode"), QStringLiteral("Big Endian Unicode"),
            QStringLiteral("UTF-8"),   QStringLiteral("UTF-7")};
}

std::optional<QString> ShowOpenTextFileDialog(QWidget* parent) {
    if (InstalledHandler())
        return InstalledHandler()(parent);
    return ShowRealDialog(parent);
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler handler) {
    OpenFileHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

} // namespace lintavo
