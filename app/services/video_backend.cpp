#include "services/video_backend.h"

#include "log/log.h"

#include <mpv/client.h>

#include <clocale>

namespace tovak {

void initializeVideoBackend() {
  std::setlocale(LC_NUMERIC, "C");
  const unsigned long version = mpv_client_api_version();
  qCInfo(lcApp).noquote() << QStringLiteral("libmpv client API %1.%2").arg(version >> 16).arg(version & 0xFFFF);
}

}  // namespace tovak
