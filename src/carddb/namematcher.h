#pragma once
// One forgiving way from a card name as another program wrote it to a card
// of the catalogue, used by every import. Plain logic.
//
// A name is tried, in this order: exactly as written; ignoring letter case;
// ignoring accents, the Æ/æ ligature ("AEther" = "Æther" = "Aether") and the
// kind of apostrophe or quote. Split, flip and double-faced cards are one card
// whose halves share an Id: "Fire // Ice", "Fire/Ice" and either half's name
// all give it. A set, given by code ("lea", "M10") or by name, picks the
// printing, and a collector number with it the exact printing; without a set
// (or with one the card was not printed in) the last printing of the name is
// taken, as everywhere else in the program. Set codes, set names and
// collector numbers of every set come from the card-facts store.
//
// The index is built once, when the matcher is made, beside the catalogue:
// each name costs a few hash look-ups, whatever the catalogue's size.

#include "carddb/card.h"
#include "carddb/cardfacts.h"

#include <QHash>
#include <QString>
#include <memory>

class NameMatcher {
public:
    // How the name was found.
    enum class Name { None, Exact, LetterCase, Loose, Halves };

    struct Match {
        int entry = 0;                 // 1-based catalogue index, 0: no card
        Name name = Name::None;
        bool setGiven = false;         // the caller gave a set
        bool setFound = false;         // ... and the card was printed in it
        bool numberGiven = false;      // the caller gave a collector number with the set, and the
                                       // card data holds numbers
        bool numberFound = false;      // ... and it picked the printing
        bool found() const { return entry > 0; }
    };

    // `facts` answers set codes and names and collector numbers; it must
    // outlive the matcher.
    explicit NameMatcher(const CardTable &catalogue, CardFacts::Store &facts = CardFacts::Facts());

    // The matcher of `catalogue`, made on the first call and kept while the
    // table is the same one and unchanged (CardTable::version()), so that
    // imports and the deck window's "Missing from collection" share one index.
    // It asks the program's store (CardFacts::Facts()).
    static std::shared_ptr<const NameMatcher> of(const CardTable &catalogue);

    // The card for `name`, printed in `set` (a code or a set name; may be
    // empty) with collector number `number` (may be empty).
    Match find(const QString &name, const QString &set = QString(), const QString &number = QString()) const;

    // What an import reports about a match, "Juzam Djinn → Juzám Djinn" or
    // "Lightning Bolt (lea) → Limited Edition Alpha, 161" (the printing
    // taken, with its collector number where the store knows it); empty when
    // the name was taken as written and no set needed naming.
    QString describe(const QString &name, const QString &set, const QString &number, const Match &m) const;

    // The display form of the set given by `set`: a set code, a set's
    // display form or other name (the store's), or the Edition of a card of
    // the catalogue, letter case ignored. Empty when none fits.
    QString editionOf(const QString &set) const;

    // The key under which names are compared loosely: accents removed, Æ as
    // AE, typographic apostrophes and quotes as straight ones, blanks around
    // "/" and "//" made one " // ", runs of blanks as one, case folded.
    static QString looseKey(const QString &name);

private:
    static QString caseKey(const QString &name);
    // The entry of the printing with this set code and collector number, when
    // it is the card `canonical`; 0 otherwise.
    int entryOfNumber(const QString &canonical, const QString &edition, const QString &writtenSet,
                      const QString &number) const;

    const CardTable &m_cards;
    CardFacts::Store *m_facts;
    QHash<QString, QString> m_byCase;      // caseKey -> catalogue name
    QHash<QString, QString> m_byLoose;     // looseKey -> catalogue name
    QHash<QString, QString> m_byHalves;    // looseKey of "A // B" -> name of A's entry
    QHash<QString, int> m_byNameAndSet;    // name + U+001F + Edition -> first such entry
    QHash<QString, int> m_byIdAndName;     // Id + U+001F + name -> first such entry
    QHash<QString, QString> m_editions;    // case-folded Edition -> Edition
};
