#include "VekKinds.h"


int RecordSizeOfKind(unsigned kind)
{
    static constexpr std::array<int, KindCount> sizes = {292, 133, 93,  93,  80,  667, 667, 465, 220,
                                                         112, 47,  28,  80,  67,  0,   0,   553, 103,
                                                         38,  75,  192, 460, 203, 364, 46,  0,   0};
    kind &= 0x7Fu;
    return kind < sizes.size() ? sizes[kind] : 0;
}

