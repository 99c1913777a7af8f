/*
 * Thin wrappers over Qt's percent encoding, one text per ASCII line.
 */
#include "app/LineCoding.h"

#include <QUrl>

QByteArray EncodeLine(const QString& sText)
{
    return QUrl::toPercentEncoding(sText);
}

QString DecodeLine(QByteArrayView line)
{
    return QUrl::fromPercentEncoding(line.toByteArray());
}
