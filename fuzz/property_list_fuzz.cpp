// Fuzz target: bytes read as a property list, as the client reads its files
// at launch. Any input must end as a value or as "unreadable"; an abort,
// a crash, a stack overflow or a sanitizer report is a fault.
#include "platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = PropertyList::parse(bytes);
    if (value && value->typeId() == QMetaType::QVariantMap)
        (void)PropertyList::toXml(value->toMap());
    return 0;
}
