// The pair-list texts of a component ("ungatedpins": pin;net;pin;net...,
// "devices": device;footprint;device;footprint...).  Reading splits on ";"
// and skips empty parts; a last part without partner is dropped.  Writing
// joins every part with ";" and gives the empty text for no pair.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace pair_text {

using pair = QPair<QString, QString>;

QList<pair> read(const QString& text);
QString join(const QList<pair>& pairs);

}  // namespace pair_text
