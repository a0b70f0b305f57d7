/*
 * Describes pixel formats by sample count and size, and registers ZImage as a meta-type.
 */
#include "ZDip.h"
#include "ZImage.h"

#include <QtCore/QMetaType>

namespace ZDIP {

int samplesPerPixel(ColorFormat format)
{
    switch (format) {
    case CF_Grey:
    case CF_BayerBG:
    case CF_BayerGB:
    case CF_BayerRG:
    case CF_BayerGR:
        return 1;
    case CF_BGR:
        return 3;
    }
    // Reached by values outside the enum, such as a cast integer; callers must check for 0 before
    // dividing by it.
    return 0;
}

int bytesPerSample(Channel channel)
{
    switch (channel) {
    case CH_8U:
        return 1;
    case CH_16U:
        return 2;
    }
    return 0;
}

bool isBayer(ColorFormat format)
{
    return format == CF_BayerBG || format == CF_BayerGB || format == CF_BayerRG || format == CF_BayerGR;
}

void initDIP()
{
    qRegisterMetaType<ZImage>();
}

} // namespace ZDIP
