#include "TfRawViewOfForm.h"

#include "ErrorReport.h"
#include "Fonts.h"
#include "Messages.h"
#include "Text.h"
#include "WindowPlacement.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace lintavo {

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
    setFont(TahomaPixels(11));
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
    // A restore from minimised shows the window again (a spontaneous show): the text read when
    // it opened, and what the user typed into it since, stay.
    if (event->spontaneous() || filled_)
        return;
    filled_ = true;
    RunGuarded([this] { FormShow(); });
}

void TfRawViewOfForm::FormShow() {
    mmo->clear();
    text_.reset();
    nextLine_ = 0;
    std::shared_ptr<const LoadedText> text = LoadTextFile(RawFileName);
    utf8_ = IsUtf8(text->Text()); // one rule for the whole file, as for a small one
    text_ = std::move(text);
    mmo->document()->setUndoRedoEnabled(false);
    AppendNextPiece();
}

void TfRawViewOfForm::AppendNextPiece() {
    constexpr std::size_t PieceSize = std::size_t{1} << 20;
    const std::size_t lines = text_->LineCount();
    const std::string_view all = text_->Text();
    // Every line ends with a line break but the last, which has one only in the file.
    const bool finalBreak = !all.empty() && (all.back() == '\n' || all.back() == '\r');
    std::string piece;
    while (nextLine_ < lines && piece.size() < PieceSize) {
        piece.append(text_->Line(nextLine_));
        if (nextLine_ + 1 < lines || finalBreak)
            piece.push_back('\n');
        ++nextLine_;
    }
    const QString shown = DecodeBytesAs(piece, utf8_);
    QTextCursor cursor(mmo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock(); // one layout update for the whole piece
    cursor.insertText(shown);
    cursor.endEditBlock();
    if (nextLine_ < lines) {
        QMetaObject::invokeMethod(this, &TfRawViewOfForm::AppendNextPiece, Qt::QueuedConnection);
        return;
    }
    text_.reset();
    mmo->document()->setUndoRedoEnabled(true);
}

} // namespace lintavo
