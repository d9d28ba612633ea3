/*
 * Keeps each combo box entry's layout value as its item data, so that choosing and reading go by
 * value and not by position.
 */
#include "grid/details/DetailsChoices.h"

#include "platform/CodePage.h"

#include <QComboBox>

namespace lintavo {

void FillCodePageChoices(QComboBox* combo, const QString& defaultText, int current) {
    combo->clear();
    combo->addItem(defaultText, 0);
    for (const int page : EbcdicCodePages())
        combo->addItem(CodePageName(page), page);
    // Must precede the selection below: without an entry of its own, such a page would fall back
    // to entry 0.
    if (current != 0 && combo->findData(current) < 0)
        combo->addItem(CodePageName(current), current);
    SelectChoice(combo, current);
}

void FillEnumChoices(QComboBox* combo, std::initializer_list<const char*> texts) {
    combo->clear();
    int value = 0;
    for (const char* text : texts)
        combo->addItem(QString::fromLatin1(text), value++);
}

void SelectChoice(QComboBox* combo, int value) {
    combo->setCurrentIndex(std::max(combo->findData(value), 0));
}

int ChosenValue(const QComboBox* combo) {
    return combo->currentData().toInt();
}

} // namespace lintavo
