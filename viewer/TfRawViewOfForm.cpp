#include "TfRawViewOfForm.h"

#include "ErrorReport.h"
#include "LineRule.h"
#include "Messages.h"
#include "Text.h"
#include "TextFile.h"
#include "WindowPlacement.h"

#include <QPlainTextEdit>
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
    text_.clear();
    shown_ = 0;
    text_ = NormaliseLineBreaks(ToView(ReadWholeFile(RawFileName)));
    utf8_ = IsUtf8(text_); // one rule for the whole file, as for a small one
    mmo->document()->setUndoRedoEnabled(false);
    AppendNextPiece();
}

void TfRawViewOfForm::AppendNextPiece() {
    constexpr std::size_t PieceSize = std::size_t{1} << 20;
    std::size_t end = std::min(text_.size(), shown_ + PieceSize);
    if (end < text_.size()) {
        // End the piece after a line break, or else not inside a UTF-8 sequence.
        const std::size_t lineEnd = text_.rfind('\n', end - 1);
        if (lineEnd != std::string::npos && lineEnd >= shown_)
            end = lineEnd + 1;
        else
            while (end > shown_ + 1 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
                --end;
    }
    const QString piece =
        DecodeBytesAs(std::string_view(text_).substr(shown_, end - shown_), utf8_);
    if (shown_ == 0) {
        mmo->setPlainText(piece);
    } else {
        QTextCursor cursor(mmo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock(); // one layout update for the whole piece
        cursor.insertText(piece);
        cursor.endEditBlock();
    }
    shown_ = end;
    if (shown_ < text_.size()) {
        QMetaObject::invokeMethod(this, &TfRawViewOfForm::AppendNextPiece, Qt::QueuedConnection);
        return;
    }
    text_ = std::string();
    mmo->document()->setUndoRedoEnabled(true);
}

} // namespace lintavo
