// The style sheet's bytes (and the supplies' texts), valid UTF-8 or not.
#include "devicetext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeUtf8OrGbk(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
