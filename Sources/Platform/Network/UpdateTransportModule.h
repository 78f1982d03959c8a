#pragma once

#include "Platform/Network/UpdateTransport.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vistrel {

// The transport of the module "vistrel-update-network.so" (NetworkUpdateTransport), loaded at
// the first fetch.
namespace UpdateTransportModule {

QString defaultPath();

// A transport that loads the module when it first fetches; when the module cannot be loaded,
// every fetch fails as unreachable.
std::unique_ptr<UpdateTransport> make(QByteArray extraAuthorities = {},
                                      const QString& modulePath = defaultPath());

} // namespace UpdateTransportModule

} // namespace vistrel
