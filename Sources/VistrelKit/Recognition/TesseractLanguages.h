#pragma once

#include <QString>
#include <QStringList>

namespace vistrel::TesseractLanguages {

// The folder of the installed traineddata: TESSDATA_PREFIX when set, else the system's.
QString dataFolder();

// The installed languages as identifiers ("eng" is "en-US", "kor" is "ko-KR"), without the
// orientation data "osd", in file-name order.
QStringList installed(const QString& folder);

// Between Tesseract's codes and language identifiers; a code or identifier the table does
// not know stays as it is.
QString identifier(const QString& code);
QString code(const QString& identifier);

} // namespace vistrel::TesseractLanguages
