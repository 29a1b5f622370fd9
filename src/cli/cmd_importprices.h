#pragma once
#include <QStringList>
#include <QTextStream>

// vellumtrove-cli import-prices PRICES_JSON DATA_ROOT [--source tcgplayer|cardmarket] [--foil]
// `args` are the arguments after the subcommand's name.
int importPrices(const QStringList &args, QTextStream &out, QTextStream &err);
