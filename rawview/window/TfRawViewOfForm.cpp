#include "rawview/window/TfRawViewOfForm.h"

#include "loading/DataFileLoading.h"
#include "platform/RegularFile.h"
#include "rawview/suggest/FieldSuggester.h"
#include "rawview/window/RawFileReader.h"
#include "records/framing/RecordFileLoading.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace lintavo {

void TfRawViewOfForm::ShowRawView(const QString& path, std::vector<int> fieldStarts,
                                  long long recordLength, int line,
                                  const RawViewFormat& format) {
    auto form = std::make_unique<TfRawViewOfForm>();
    form->setWindowTitle(QString::fromLatin1(msg::RawViewFormat).arg(path));
    form->RawFileName = path;
    form->mmo->SetFieldBoundaries(std::move(fieldStarts));
    form->mmo->SetRecordLength(recordLength);
    form->StartLine = line;
    form->Format = format;
    form->exec();
}

QString TfRawViewOfForm::ShowRawViewSuggesting(const QString& path) {
    auto form = std::make_unique<TfRawViewOfForm>();
    form->setWindowTitle(QString::fromLatin1(msg::RawViewFormat).arg(path));
    form->RawFileName = path;
    form->SuggestOnShow = true;
    form->exec();
    return form->Suggester()->SavedTypeName();
}

TfRawViewOfForm::TfRawViewOfForm(QWidget* parent)
    : ModalWindow(parent), mmo(new RawTextView(this)) {
    setObjectName(QStringLiteral("fRawViewOfForm"));
    setWindowTitle(QString::fromLatin1(msg::RawViewDesignCaption));
    setFont(TahomaPixels(11));
    mmo->setObjectName(QStringLiteral("mmo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mmo);
    mmo->SetColumnsMode(columnsChosen_);
    connect(mmo, &RawTextView::ColumnsModeChanged, this, [](bool on) { columnsChosen_ = on; });
    suggester_ = new FieldSuggester(
        this, mmo, [this] { return RawFileName; },
        [this](const RawViewFormat& format) { ReadAgain(format); });
    connect(mmo, &RawTextView::SuggestFieldsRequested, this,
            [this] { RunGuarded([this] { suggester_->Suggest(); }); });
    connect(mmo, &RawTextView::SaveAsFileTypeRequested, this,
            [this] { RunGuarded([this] { suggester_->SaveAsFileType(); }); });
    resize(632, 646);
    CentreOnScreen(this);
}

TfRawViewOfForm::~TfRawViewOfForm() {
    reader_.reset(); // stops the read before the view goes
}

bool TfRawViewOfForm::Reading() const {
    return reader_ && reader_->Reading();
}

void TfRawViewOfForm::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // A restore from minimised shows the window again (a spontaneous show): the text read when
    // it opened, and what the user typed into it since, stay.
    if (event->spontaneous() || filled_)
        return;
    filled_ = true;
    mmo->SetFieldSuggestionOffered(!RawFileName.isEmpty());
    RunGuarded([this] { FormShow(); });
    if (SuggestOnShow)
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { suggester_->Suggest(); }); },
            Qt::QueuedConnection);
}

void TfRawViewOfForm::ReadAgain(const RawViewFormat& format) {
    if (reader_) {
        reader_->Stop();
        reader_.reset();
    }
    mmo->SetReadWaiter({});
    Format = format;
    FormShow();
}

void TfRawViewOfForm::closeEvent(QCloseEvent* event) {
    ModalWindow::closeEvent(event);
    if (event->isAccepted() && reader_)
        reader_->Stop(); // the read ends with the window
}

void TfRawViewOfForm::FormShow() {
    mmo->SetFormat(Format);
    mmo->SetText(QString());
    mmo->MarkFirstScreen();
    std::string first;
    {
        RegularFile file(RawFileName);
        const std::size_t firstBytes = RawFileReader::FirstScreenBytes();
        if (file.Size() > firstBytes) {
            first.resize(firstBytes);
            std::size_t got = 0;
            while (got < firstBytes) {
                const std::size_t more = file.Read(first.data() + got, firstBytes - got);
                if (more == 0)
                    break;
                got += more;
            }
            first.resize(got);
        }
    }
    if (!first.empty())
        return ReadInBackground(std::move(first));
    if (Format.Plain()) {
        std::shared_ptr<const LoadedText> text = LoadDataFileWithProgress(this, RawFileName);
        if (!text) {
            // Cancelled: the window ends as if the user had closed it.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        mmo->SetLoadedText(std::move(text));
    } else {
        // Small enough to read at once: no more than the first screen's bytes.
        mmo->SetDocument(PieceTable(
            LoadRecordFile(RawFileName, Format.ReadAs(), Format.Ebcdic()), Format.Rows()));
    }
    if (StartLine > 1)
        mmo->GoToLine(StartLine);
    mmo->setFocus();
}

void TfRawViewOfForm::ReadInBackground(std::string firstBytes) {
    mmo->SetBytes(std::move(firstBytes));
    // A start line wholly among the first bytes is shown at once, else once the read ends.
    if (StartLine > 1 && static_cast<std::size_t>(StartLine) < mmo->Document().LineCount())
        mmo->GoToLine(StartLine);
    mmo->setFocus();
    reader_ = std::make_unique<RawFileReader>(
        RawFileName,
        [this](std::optional<PieceTable> text, std::exception_ptr error) {
            ReadEnd(std::move(text), std::move(error));
        },
        nullptr, Format);
    mmo->SetReadWaiter([this] { return WaitForRead(); });
    reader_->Start();
}

void TfRawViewOfForm::ReadEnd(std::optional<PieceTable> text, std::exception_ptr error) {
    mmo->SetReadWaiter({});
    if (error) {
        // As when the file cannot be read at the opening: the area empty, the error shown.
        mmo->SetText(QString());
        RunGuarded([&] { std::rethrow_exception(error); });
    } else {
        // Nothing was edited meanwhile (input waits for the read), so the view stays where it
        // is; only a NUL later in the file can have made the text shorter.
        mmo->ReplaceDocument(std::move(*text));
        if (StartLine > 1)
            mmo->GoToLine(StartLine);
    }
    emit ReadEnded();
}

bool TfRawViewOfForm::WaitForRead() {
    if (!reader_)
        return true;
    if (reader_->Wait(this))
        return true;
    if (reader_->Reading()) {
        // Cancelled: the read stops and the window ends, as with Cancel at the opening.
        reader_->Stop();
        mmo->SetReadWaiter({});
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    return false;
}

} // namespace lintavo
