#pragma once
// A small catalogue for the fuzz targets that match cards against one:
// a reprint (same name, two ids), two halves sharing one id, plain cards.

#include "carddb/card.h"

inline const CardTable &fuzzCatalogue()
{
    static const CardTable table = [] {
        CardTable t;
        auto add = [&t](const char *id, const char *name, const char *cost, const char *type, const char *set) {
            TKaart k;
            k.Id = QString::fromLatin1(id);
            k.Name = QString::fromLatin1(name);
            k.Cost = QString::fromLatin1(cost);
            k.CardType = QString::fromLatin1(type);
            k.Edition = QString::fromLatin1(set);
            k.Rarity = QStringLiteral("Common");
            k.DbPrice = QStringLiteral("0.10");
            t.append(k);
        };
        add("1", "Sample Elf", "{G}", "Creature - Elf", "Lorwyn");
        add("2", "Forest", "", "Basic Land - Forest", "Lorwyn");
        add("3", "Sample Elf", "{G}", "Creature - Elf", "Morningtide");
        add("27165", "Fire", "{1}{R}", "Instant", "Apocalypse");
        add("27165", "Ice", "{1}{U}", "Instant", "Apocalypse");
        add("40", "Sage, \"the\" Wise", "{2}{W/U}", "Artifact Creature - Human", "Urza's Saga");
        return t;
    }();
    return table;
}
