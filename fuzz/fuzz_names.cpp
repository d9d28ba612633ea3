// Name normalisation and the usable-name check: normalising is idempotent, leaves no blank and
// no control character at either end, and a usable name never yields a layout path outside
// the layout folder.
#include "store/FileTypeNames.h"
#include "FuzzSupport.h"
#include "platform/Text.h"
#include "store/LayoutLocation.h"

#include <QFileInfo>

using namespace lintavo;
using namespace lintavo::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWorkspace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString name = DecodeBytes(View(data, size));
    const QString normalised = NormaliseFileTypeName(name);
    Check(NormaliseFileTypeName(normalised) == normalised, "normalising is idempotent");
    Check(!normalised.contains(QLatin1Char(' ')), "no blank inside");
    if (!normalised.isEmpty()) {
        Check(normalised.front().unicode() > 32, "no control character at the start");
        Check(normalised.back().unicode() > 32, "no control character at the end");
    }
    if (IsUsableFileTypeName(normalised)) {
        const QString folder = QDir::cleanPath(LayoutFolder());
        const IniFile file = OpenLayoutFile(normalised);
        Check(!file.Path().isEmpty(), "a usable name names a file");
        const QString path = QDir::cleanPath(file.Path());
        Check(path.startsWith(folder + QLatin1Char('/')), "the layout file lies in the folder");
        Check(QFileInfo(path).absolutePath() == folder, "directly in the folder");
        Check(!normalised.contains(QLatin1Char('/')), "no slash in a usable name");
    } else {
        Check(OpenLayoutFile(normalised).Path().isEmpty(), "a refused name opens nothing");
    }
    return 0;
}
