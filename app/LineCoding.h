#pragma once
// Texts kept as the lines of a small file or message (the hand-over's request, the recovery
// note): each one percent-encoded into a line of plain ASCII, so that no character in it,
// a line break least of all, can end its line early or stand for another text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every byte of the text's UTF-8 but letters, digits and "-._~" as "%XX"; never holds a
// line break.
QByteArray EncodeLine(const QString& sText);
// The text of one encoded line (without its line break); bytes that are no UTF-8 read as
// the replacement character.
QString DecodeLine(QByteArrayView line);
