#include "TfRawViewOfForm.h"

#include "DataFileLoading.h"
#include "ErrorReport.h"
#include "Fonts.h"
#include "Messages.h"
#include "WindowPlacement.h"

#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace lintavo {

void TfRawViewOfForm::ShowRawView(const QString& path, std::vector<int> fieldStarts,
                                  long long recordLength, int line) {
    auto form = std::make_unique<TfRawViewOfForm>();
    form->setWindowTitle(QString::fromLatin1(msg::RawViewFormat).arg(path));
    form->RawFileName = path;
    form->mmo->SetFieldBoundaries(std::move(fieldStarts));
    form->mmo->SetRecordLength(recordLength);
    form->StartLine = line;
    form->exec();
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
    mmo->SetText(QString());
    std::shared_ptr<const LoadedText> text = LoadDataFileWithProgress(this, RawFileName);
    if (!text) {
        // Cancelled: the window ends as if the user had closed it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    mmo->SetLoadedText(std::move(text));
    if (StartLine > 1)
        mmo->GoToLine(StartLine);
    mmo->setFocus();
}

} // namespace lintavo
