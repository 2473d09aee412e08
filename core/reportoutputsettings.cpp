/*
 * Swaps colours between 0x00BBGGRR and QRgb; the top byte is ignored one way and zero the other.
 */
#include "core/reportoutputsettings.h"

QRgb colorRefToRgb(qint32 colorRef)
{
    const quint32 c = quint32(colorRef);
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

qint32 rgbToColorRef(QRgb rgb)
{
    return qint32(quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16));
}
