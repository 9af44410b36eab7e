#include "decimalseparator.h"

#include <QLocale>
#include <QString>

std::string decimalSeparatorOf(const QLocale& locale)
{
    const QString symbol = locale.decimalPoint();
    if (symbol.isEmpty())
        return ".";
    // One character is one code point: keep a surrogate pair whole.
    const qsizetype length = (symbol.size() > 1 && symbol.at(0).isHighSurrogate()) ? 2 : 1;
    return symbol.left(length).toStdString();
}
