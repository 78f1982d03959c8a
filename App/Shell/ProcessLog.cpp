#include "App/Shell/ProcessLog.h"

#include <cstdio>

namespace vistrel {

void processLog(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace vistrel
