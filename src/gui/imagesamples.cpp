#include "imagesamples.h"

namespace {

// Qt pads each row to four bytes: the view steps by Qt's own row length.
BgrView viewOf(const QImage& bgr)
{
    return BgrView{bgr.constBits(), bgr.width(), bgr.height(), bgr.bytesPerLine()};
}

} // namespace

TSamples samplesOf(const QImage& image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    return SampleGrid(viewOf(bgr));
}

InkBox inkBoxOf(const QImage& image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    return inkBoxOf(viewOf(bgr));
}
