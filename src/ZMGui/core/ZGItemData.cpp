#include "ZGItemData.h"

const int ZGItemData::m_key = 1;

namespace {
// Known by name from the start, so that stored variants can be read back.
const int s_metaTypeId = qRegisterMetaType<ZGItemData>("ZGItemData");
} // namespace

int ZGItemData::key()
{
    return m_key;
}

bool operator==(const ZGItemData &a, const ZGItemData &b)
{
    return a.flag == b.flag;
}

QDataStream &operator<<(QDataStream &stream, const ZGItemData &data)
{
    return stream << data.flag;
}

QDataStream &operator>>(QDataStream &stream, ZGItemData &data)
{
    return stream >> data.flag;
}
