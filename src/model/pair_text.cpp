/*
 * Converts between a flat semicolon-separated text and pairs, taking the parts two at a time.
 */
#include "model/pair_text.h"

#include <QStringList>

namespace pair_text {

QList<pair> read(const QString& text)
{
    // Skipping an empty part shifts the pairing: "a;;b;c" gives (a, b) and drops c.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<pair> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append(pair(parts.at(i), parts.at(i + 1)));
    return pairs;
}

QString join(const QList<pair>& pairs)
{
    QStringList parts;
    for (const pair& p : pairs)
        parts << p.first << p.second;
    return parts.join(QLatin1Char(';'));
}

}  // namespace pair_text
