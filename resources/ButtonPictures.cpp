/*
 * Builds the QIcon for a button from XPM pictures in Qt's resource system, which is what the
 * leading ":/" in the paths means.
 */
#include "resources/ButtonPictures.h"

#include <QPixmap>

namespace lintavo {

QIcon LoadButtonPicture(ButtonPicture picture) {
    QIcon icon;
    // There is no default case: a value without a case here would come back as an empty icon.
    switch (picture) {
    case ButtonPicture::OpenFile:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/open.xpm")));
        break;
    case ButtonPicture::ViewRawFile:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/view.xpm")));
        break;
    case ButtonPicture::NewFileType:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/newtype.xpm")));
        break;
    case ButtonPicture::SaveLayout:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/save.xpm")));
        break;
    case ButtonPicture::Help:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/help.xpm")));
        // Given for QIcon::Disabled, so Qt draws this picture for a disabled button instead of
        // greying the normal one itself.
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/help_disabled.xpm")), QIcon::Disabled);
        break;
    case ButtonPicture::About:
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/about.xpm")));
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/about_disabled.xpm")), QIcon::Disabled);
        break;
    }
    return icon;
}

} // namespace lintavo
