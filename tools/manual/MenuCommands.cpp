// Prints every menu command of the program's command table, one a line: the menu path and
// the item, their mnemonics and a closing "..." left out, joined by a tab, a sub-menu after
// " > " ("View > Application Look<TAB>Aqua Style"). The manual's check compares them with the
// command reference.
#include "app/CommandTable.h"

#include <QString>
#include <cstdio>

namespace {
QString Plain(const wchar_t* text)
{
    QString s = QString::fromWCharArray(text);
    s = s.left(s.indexOf(QLatin1Char('\t'))); // an item's key stands after a tab
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('/'), QStringLiteral(" > "));
    if (s.endsWith(QStringLiteral("...")))
        s.chop(3);
    return s.trimmed();
}
}

int main()
{
    for (const CCommand& c : GetCommandTable())
        if (c.nID != 0 && c.menu && c.text)
            std::printf("%s\t%s\n", Plain(c.menu).toUtf8().constData(), Plain(c.text).toUtf8().constData());
    return 0;
}
