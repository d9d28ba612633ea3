#include "TfRawViewOfForm.h"

#include "ErrorReport.h"
#include "LineRule.h"
#include "Messages.h"
#include "Text.h"
#include "TextFile.h"
#include "WindowPlacement.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace lintavo {

QString ReadRawText(const QString& path) {
    const QByteArray content = ReadWholeFile(path);
    return DecodeBytes(NormaliseLineBreaks(ToView(content)));
}

void TfRawViewOfForm::ShowRawView(const QString& path) {
    auto form = std::make_unique<TfRawViewOfForm>();
    form->setWindowTitle(QString::fromLatin1(msg::RawViewFormat).arg(path));
    form->RawFileName = path;
    form->exec();
}

TfRawViewOfForm::TfRawViewOfForm(QWidget* parent)
    : ModalWindow(parent), mmo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("fRawViewOfForm"));
    setWindowTitle(QString::fromLatin1(msg::RawViewDesignCaption));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    mmo->setObjectName(QStringLiteral("mmo"));
    mmo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmo->setReadOnly(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mmo);
    resize(632, 646);
    CentreOnScreen(this);
}

void TfRawViewOfForm::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfRawViewOfForm::FormShow() {
    mmo->clear();
    mmo->setPlainText(ReadRawText(RawFileName));
}

} // namespace lintavo
