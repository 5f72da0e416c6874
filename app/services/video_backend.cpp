/*
 * Sets the numeric locale of the whole process, leaving its other locale categories alone.
 */
#include "services/video_backend.h"

#include <clocale>

namespace tovak {

void initializeVideoBackend() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace tovak
