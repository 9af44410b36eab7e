#include "imagesamples.h"

TSamples samplesOf(const QImage& image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    // Qt pads each row to four bytes: the view steps by Qt's own row length.
    return SampleGrid(BgrView{bgr.constBits(), bgr.width(), bgr.height(), bgr.bytesPerLine()});
}
