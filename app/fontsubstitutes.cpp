#include "app/fontsubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

void installFontSubstitutes()
{
    // Substitutions match family names without regard to case, so this also
    // covers the "Microsoft Yahei" spelling; the Chinese name needs its own entry.
    const QStringList yaheiNames = {
        QStringLiteral("Microsoft YaHei"),
        QStringLiteral("微软雅黑"),
    };
    for (const QString &name : yaheiNames)
        QFont::insertSubstitution(name, QStringLiteral("WenQuanYi Micro Hei"));

    // Liberation Sans shares Arial's metrics; DejaVu Sans comes with the
    // build's dependencies.
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}
