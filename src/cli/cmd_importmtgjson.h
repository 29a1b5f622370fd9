#pragma once
#include <QStringList>
#include <QTextStream>

// vellumtrove-cli import-mtgjson JSON_FILE... DATA_ROOT
// `args` are the arguments after the subcommand's name.
int importMtgJson(const QStringList &args, QTextStream &out, QTextStream &err);
