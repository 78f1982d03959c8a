#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QStringList>

#include <dirent.h>
#include <memory>

namespace vistrel {

struct FolderStreamCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// An open folder listing, closed with the pointer.
using FolderStream = std::unique_ptr<DIR, FolderStreamCloser>;

// The names `folder` lists, without "." and ".."; `path` names it in a failure.
Result<QStringList, FileError> entryNames(DIR& folder, const QString& path);

} // namespace vistrel
